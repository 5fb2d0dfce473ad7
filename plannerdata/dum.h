#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm::plr {

// The schema maker of the staff-manager database (ProgID Qelm_PlrCore.DUM,
// not the staff database's maker of the same name): each Add operation
// replaces one table of the schema, losing its rows. Column types go
// through the staff database maker's one translation per backend.
class DUM : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DUM(QObject *parent = nullptr);

    Q_INVOKABLE bool AddUserStatusTable();
    Q_INVOKABLE bool AddUserWorkDetailsTable();
    Q_INVOKABLE bool AddDocumentsTable();
    // Both pay rate tables; always False.
    Q_INVOKABLE bool AddWorkPayRatesTables();
    Q_INVOKABLE QVariant AddUserGenDetailsTable();
    Q_INVOKABLE QVariant AddUserFinDetailsTable();
    Q_INVOKABLE bool AddUserTable();
    Q_INVOKABLE QVariant AddVehicleTable();
    Q_INVOKABLE bool AddMessagesTable();
    Q_INVOKABLE bool AddParametersTable();
    // The three lookup tables; Empty.
    Q_INVOKABLE QVariant AddLookupTables();
    Q_INVOKABLE bool AddSectionTable();
    Q_INVOKABLE bool AddAddressTable();
    Q_INVOKABLE bool AddContactsTable();
    Q_INVOKABLE bool AddImagesTable();
    Q_INVOKABLE bool AddUserPreferencesTable();
    Q_INVOKABLE bool AddSessionTable();
    Q_INVOKABLE bool AddBookingTable();
    Q_INVOKABLE bool AddPaymentMethodTable();
    // Always tblRegister; the name given has no effect.
    Q_INVOKABLE bool AddRegisterTable(const QString &NewTableName = QString());

    // Creates a table on cnnMain from field strings in the server's terms
    // (a PostgreSQL table also gets the column that keeps its rows in the
    // order they were added). Failing statements are logged, never raised;
    // True only when the statement could not be put together (then also
    // shown). Without a data environment it raises error 91.
    Q_INVOKABLE bool MakeSQLTable(const QString &TableName, const QStringList &fieldstrings,
                                  bool DropTableFirst = false,
                                  const QString &IndexField = QString(),
                                  const QString &IndexName = QString());
    // The rows of a statement on cnnMain; the caller owns the record set.
    Q_INVOKABLE QObject *OpenTable(const QString &SQLSelect, int rType = 0);
    Q_INVOKABLE void CheckDatabaseVersion();

    // The first table this maker could not create, with the server's reason
    // ("tblUsers: ..."), and that reason's error number; empty while every
    // one was made.
    const QString &firstFailure() const { return m_firstFailure; }
    int firstFailureNumber() const { return m_firstFailureNumber; }

private:
    bool makeSchemaTable(const QString &name);

    long m_debugId;
    QString m_firstFailure;
    int m_firstFailureNumber = 0;
};

} // namespace qelm::plr
