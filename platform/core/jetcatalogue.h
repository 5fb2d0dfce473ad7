#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qelm::db {

class Connection;

// What an expression of the Jet dialect holds, as far as the
// translator can tell before it runs: the backends differ in what they do
// with each, so the writers pick their SQL by it.
enum class SqlType {
    Unknown,
    Null,
    Integer,
    Number,
    Text,
    Date,
    Predicate, // a condition: a comparison, And/Or/Not, Like, In, Is Null
};

struct CatalogueColumn
{
    QString name; // as the engine stores it
    SqlType type = SqlType::Unknown;
    bool caseless = false; // compares without regard to case (NOCASE, citext)
};

struct CatalogueTable
{
    QString name; // as the engine stores it
    bool view = false;
    QList<CatalogueColumn> columns;

    const CatalogueColumn *column(const QString &name) const; // any case
};

// The tables and views of a database with their columns, read once from
// the engine's own catalogue. The translator matches names against it
// without regard to case, writes them as stored, and takes column types
// from it.
class JetCatalogue
{
public:
    // Tables and views of the connection's own schema, sorted by name
    // without regard to case; the engine's own tables are left out.
    static JetCatalogue read(Connection &connection);

    void add(const CatalogueTable &table);
    const CatalogueTable *table(const QString &name) const; // any case
    const QList<CatalogueTable> &tables() const { return m_tables; }
    bool isEmpty() const { return m_tables.isEmpty(); }

    // Names as a schema declares them ("tblUsers", "UserRealName"). A server
    // that folds unquoted names to lower case stores "tblusers"; results then
    // still name their columns as declared. Schema owners register their
    // names once per process.
    static void addSpellings(const QStringList &names);
    // The registered spelling of a stored name, else the name itself.
    static QString spelling(const QString &stored);

private:
    QList<CatalogueTable> m_tables;
    QHash<QString, int> m_index; // lower-case name -> position
};

} // namespace qelm::db
