#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm {

namespace db {
class Connection;
}
struct SchemaTable;

// Writes the declared staff schema into a database: it makes what is missing
// and never drops a table or rewrites a stored value. Table creators put
// their seed rows only into the table they have just made. Failures raise.
class SchemaWriter
{
public:
    explicit SchemaWriter(db::Connection &connection);

    db::Connection &connection() const { return m_connection; }

    bool hasTable(const QString &table) const;
    bool hasColumn(const QString &table, const QString &column) const;
    bool hasView(const QString &view) const;

    // Makes a table of the schema with the columns it is created with, its
    // index and its seed rows, when it does not exist; answers whether it did.
    bool ensureTable(const QString &table);
    // Appends a column of the schema to an existing table that lacks it;
    // answers whether it did.
    bool ensureColumn(const QString &table, const QString &column);
    // How long a change of a column's type waits for the table (ms).
    static constexpr int ColumnTypeLockWaitMs = 5000;
    // Gives an existing column of the schema the type it declares where the
    // backend holds it as another, keeping every value (an integer column of
    // a database server becomes a decimal one); answers whether it did. A
    // file database keeps any number in any column, so its columns stay.
    // Raises PermissionDenied (70) for a role that does not own the table,
    // naming the owner, and DbLocked when another session keeps the table
    // for longer than ColumnTypeLockWaitMs; nothing is changed then.
    bool ensureColumnType(const QString &table, const QString &column);
    void dropTable(const QString &table);
    // Inserts a lookup list with its entries when its name row is not there.
    bool seedLookupList(int number);
    // Makes the view qryUsers when it is missing and all its tables exist.
    bool ensureUsersView();
    // A default tracker row for every staff member that has none.
    int addTrackerInfoForUsers();
    // A new bank identifier and an empty bank row for every tracker row
    // without one.
    int addBankRows();
    // The company that departments without one are given: the company made
    // by the last ensureTable("tblCompany"), else the first current company.
    QString defaultCompanyId() const;
    // Gives departments without a company the default company.
    int linkDepartments();

    // The present moment as the backend stores a `date` column.
    QVariant now() const;

private:
    void createTable(const SchemaTable &table);
    void seed(const SchemaTable &table);

    db::Connection &m_connection;
    QString m_createdCompanyId;
};

} // namespace qelm
