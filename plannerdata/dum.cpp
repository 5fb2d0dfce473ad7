/*
 * Turns entries of the schema into DROP, CREATE TABLE and CREATE INDEX statements and runs them on
 * the planner connection. The Add operations name a table, makeSchemaTable looks up its fields and
 * index, and MakeSQLTable does the work in stages. Each stage catches its own errors, so a refused
 * statement is logged and the next stage still runs. What the server refused has to be read from
 * firstFailure(), which keeps its value across calls on the same object.
 */
#include "plannerdata/dum.h"

#include "moddum.h"
#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrschema.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"
#include "staffdb/tabletext.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.DUM", qelm::plr::DUM)

namespace qelm::plr {

namespace {

// Formats a statement's outcome for the log. No error gives number 0 and an empty text, so success
// reads "0 - " or "0:" depending on the separator.
QString errorLine(const VbError *error, const char *separator)
{
    return error
               ? QString::number(error->number()) + QLatin1String(separator) + error->description()
               : QStringLiteral("0") + QLatin1String(separator);
}

} // namespace

DUM::DUM(QObject *parent) : QObject(parent), m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.'DUM' instance %1").arg(m_debugId));
}

// Shared path of the Add operations. The name must be one PlrSchema lists, spelled as it is there,
// because the entry found is used at once. Passing true for the drop is what makes each Add
// operation replace its table.
bool DUM::makeSchemaTable(const QString &name)
{
    const PlrTable *table = PlrSchema::table(name);
    return MakeSQLTable(table->name, table->fields, true, table->indexField, table->indexName);
}

bool DUM::AddUserStatusTable()
{
    return makeSchemaTable(QStringLiteral("tblUserStatus"));
}

bool DUM::AddUserWorkDetailsTable()
{
    return makeSchemaTable(QStringLiteral("tblUserWorkDetails"));
}

bool DUM::AddDocumentsTable()
{
    return makeSchemaTable(QStringLiteral("tblDocuments"));
}

// Neither outcome reaches the caller through the return value; a table that could not be created
// shows up in firstFailure().
bool DUM::AddWorkPayRatesTables()
{
    makeSchemaTable(QStringLiteral("tblWorkPayRates"));
    makeSchemaTable(QStringLiteral("tblWorkPayRateItems"));
    return false;
}

QVariant DUM::AddUserGenDetailsTable()
{
    return makeSchemaTable(QStringLiteral("tblUserGenDetails"));
}

QVariant DUM::AddUserFinDetailsTable()
{
    return makeSchemaTable(QStringLiteral("tblUserFinDetails"));
}

bool DUM::AddUserTable()
{
    return makeSchemaTable(QStringLiteral("tblUsers"));
}

QVariant DUM::AddVehicleTable()
{
    return makeSchemaTable(QStringLiteral("tblVehicles"));
}

bool DUM::AddMessagesTable()
{
    return makeSchemaTable(QStringLiteral("tblMessages"));
}

bool DUM::AddParametersTable()
{
    return makeSchemaTable(QStringLiteral("tblParameters"));
}

QVariant DUM::AddLookupTables()
{
    makeSchemaTable(QStringLiteral("tblLookupTables"));
    makeSchemaTable(QStringLiteral("tblLookupData"));
    makeSchemaTable(QStringLiteral("tblUserLookups"));
    return QVariant();
}

bool DUM::AddSectionTable()
{
    return makeSchemaTable(QStringLiteral("tblSections"));
}

bool DUM::AddAddressTable()
{
    return makeSchemaTable(QStringLiteral("tblAddresss"));
}

bool DUM::AddContactsTable()
{
    return makeSchemaTable(QStringLiteral("tblContacts"));
}

bool DUM::AddImagesTable()
{
    return makeSchemaTable(QStringLiteral("tblImages"));
}

bool DUM::AddUserPreferencesTable()
{
    return makeSchemaTable(QStringLiteral("tblUserPreferences"));
}

bool DUM::AddSessionTable()
{
    return makeSchemaTable(QStringLiteral("tblSessions"));
}

bool DUM::AddBookingTable()
{
    return makeSchemaTable(QStringLiteral("tblBookings"));
}

bool DUM::AddPaymentMethodTable()
{
    return makeSchemaTable(QStringLiteral("tblPaymentMethods"));
}

bool DUM::AddRegisterTable(const QString &)
{
    return makeSchemaTable(QStringLiteral("tblRegister"));
}

bool DUM::MakeSQLTable(const QString &TableName, const QStringList &fieldstrings,
                       bool DropTableFirst, const QString &IndexField, const QString &IndexName)
{
    // Checked before anything is dropped, so a missing connection leaves the existing table alone.
    const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection();
    if (!cnn)
        raiseNoObject(QStringLiteral("DUM::MakeSQLTable"));
    const db::Backend backend = cnn->backend();

    // The name is joined into the statement as text, so only a plain name is dropped. A failed
    // drop does not end the work: if the old table is still there, the CREATE below fails and is
    // recorded instead.
    if (DropTableFirst && qelm::TableText::isPlainName(TableName)) {
        try {
            cnn->execute(QStringLiteral("DROP TABLE IF EXISTS ") + TableName);
            writeLog(QStringLiteral("Dropped table ") + TableName);
        } catch (const VbError &e) {
            writeLog(QStringLiteral("Drop table ") + TableName + QStringLiteral(": ")
                     + errorLine(&e, " - "));
        }
    }

    bool result = false;
    QString statement;
    try {
        for (const QString &field : fieldstrings)
            writeLog(qelm::TableText::columnDefinition(field, backend));
        // The text is also handed out through the pointer, so the message below has something to
        // show as details when this call throws. The insertion for PostgreSQL puts its column just
        // before the last character, which relies on the statement ending in the closing bracket:
        // "(a int)" becomes "(a int,... )".
        statement = qelm::TableText::createTableStatement(TableName, fieldstrings, backend, &statement);
        // PostgreSQL keeps no order of its own: this column keeps the order
        // in which rows were added.
        if (backend == db::Backend::PostgreSQL)
            statement.insert(statement.size() - 1,
                             QStringLiteral(",%1 bigint GENERATED ALWAYS AS IDENTITY")
                                 .arg(Recordset::orderColumn()));
    } catch (const VbError &e) {
        result = true;
        MsgBox(QStringLiteral("Whilst creating the table '%1', the following error occurred."
                              "\n\n%2 - %3\n\nDetails:%4")
                   .arg(TableName)
                   .arg(e.number())
                   .arg(e.description(), statement),
               vbOKOnly);
        // In development mode the work goes on with whatever text was put together, and the result
        // stays true.
        if (!developmentMode())
            return true;
    }

    writeLog(statement);
    try {
        // Its text columns are citext, which a maker adds where it is missing.
        cnn->prepareForMaker(QStringLiteral("DUM::MakeSQLTable"));
        cnn->execute(statement);
        writeLog(errorLine(nullptr, " - "));
    } catch (const VbError &e) {
        writeLog(errorLine(&e, " - "));
        // Only the first failure is kept, and nothing in this class clears it. A caller who wants
        // the outcome of a new run therefore needs a new object.
        if (m_firstFailure.isEmpty()) {
            m_firstFailure = TableName + QStringLiteral(": ") + e.description();
            m_firstFailureNumber = e.number();
        }
    }
    const QString indexField = IndexField.trimmed();
    const QString indexName = IndexName.trimmed();
    // All three names are joined into the statement, so each must be plain. The index is tried
    // even after a failed CREATE TABLE, and its own failure goes to the log only, not into
    // firstFailure().
    if (!indexField.isEmpty() && qelm::TableText::isPlainName(indexField)
        && qelm::TableText::isPlainName(indexName) && qelm::TableText::isPlainName(TableName)) {
        try {
            cnn->execute(
                QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(indexName, TableName, indexField));
            writeLog(errorLine(nullptr, ":"));
        } catch (const VbError &e) {
            writeLog(errorLine(&e, ":"));
        }
    }
    // Still false when the server refused the table; true means the statement text could not be
    // built.
    return result;
}

QObject *DUM::OpenTable(const QString &SQLSelect, int)
{
    const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection();
    if (!cnn)
        raiseNoObject(QStringLiteral("DUM::OpenTable"));
    return Recordset::openStatement(cnn, SQLSelect).release();
}

void DUM::CheckDatabaseVersion()
{
    modDUM::UpgradeDatabase();
}

} // namespace qelm::plr
