#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

// One column of the staff database as the table creators and upgrade steps
// declare it. The declared type is the one the field strings carry
// ("uniqueidentifier", "nvarchar(32)", "int", "smallint", "memo", "date",
// "currency", "decimal(12,2)"); DUM turns it into each backend's type.
struct SchemaColumn
{
    QString name;
    QString type;
    bool notNull = false;
    // First schema version that has the column: 1 for a column of the
    // version-1 layout, n + 1 for one that upgrade step n adds.
    int version = 1;

    // "UserID nvarchar(255) not null", as the table creators pass it.
    QString fieldString() const;
};

struct SchemaTable
{
    QString name;
    // First schema version that has the table (n + 1 when step n makes it).
    int version = 1;
    // Made with the attendance tracker tables (AddRotavoTablestoDB).
    bool tracker = false;
    QString indexName; // empty: the table has no index
    QString indexColumn;
    QList<SchemaColumn> columns; // in table order at the current version

    // The columns the table is created with, in order.
    QList<SchemaColumn> madeColumns() const;
    QStringList fieldStrings() const;
    // nullptr when the table has no such column (names compare without case).
    const SchemaColumn *column(const QString &columnName) const;
};

// The staff database at its current version, declared once: every table with
// its columns in order, the version that brought each, the indexes and the
// stored view. The creators, the upgrade steps and the tests read it here.
class StaffSchema
{
public:
    static constexpr int CurrentVersion = 14;

    // Every table of the current version, in the order a new database makes them.
    static const QList<SchemaTable> &tables();
    // nullptr for a name that is not a table of the schema.
    static const SchemaTable *findTable(const QString &name);
    // Raises error 5 for a name that is not a table of the schema.
    static const SchemaTable &table(const QString &name);

    // The tables of a version-1 database, in creation order.
    static QStringList versionOneTables(bool includeTrackerTables);
    // The tracker tables in the order AddRotavoTablestoDB makes them.
    static QStringList trackerTables();

    static QString usersViewName();
    // The statement of the view, exactly as every database stores it.
    static QString usersViewStatement();
    static QStringList usersViewTables();

    // A table of older databases that the current version no longer has.
    static QString obsoleteHolidayTable();

    // Makes the declared spelling of every table, view and field name known to
    // the SQL translator, so that on a server that folds unquoted names
    // ("tblusers") results and table listings still name them as declared.
    // Done when the library loads; calling it again does no harm.
    static void registerSpellings();
};

} // namespace qelm
