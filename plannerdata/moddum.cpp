/*
 * Reads, writes and compares the version number kept in the first row of tblParameters, and offers
 * helpers that create tables and add columns. Control starts in UpgradeDatabase:
 * GetDatabaseVersion creates the table or row if need be, the number is compared with
 * PlrSchema::currentVersion, and SetDatabaseVersion stores the new one. The statements here run on
 * modGeneral's current connection, so an environment must be set and open first.
 */
#include "moddum.h"

#include "plannerdata/dum.h"
#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrschema.h"
#include "plrtypes.h"
#include "recordbase.h"
#include "plannerdata/recordset.h"

#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/messagelog.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "staffdb/tabletext.h"

#include <cmath>

namespace qelm::plr::modDUM {

namespace {

const QString title = QStringLiteral("Pelorin");

// iGetDataSet answers nullptr both for a missing connection and for a failed open; here either
// becomes error 91, so the callers can use the result untested.
std::unique_ptr<Recordset> parameters()
{
    std::unique_ptr<Recordset> rs = modGeneral::iGetDataSet(txravdParameters);
    if (!rs)
        raiseNoObject(QStringLiteral("modDUM::GetDatabaseVersion"));
    return rs;
}

} // namespace

bool TableExists(const QString &TableName)
{
    // The name is pasted into the statement below, so one that the schema does not list ends here.
    // A listed table that the database lacks makes the open fail, which iGetDataSet turns into
    // nullptr.
    if (!PlrSchema::table(TableName))
        return false;
    std::unique_ptr<Recordset> rs =
        modGeneral::iGetDataSet(txravdParameters, QStringLiteral("SELECT * FROM ") + TableName);
    return rs && rs->isOpen();
}

bool AddTable(const QString &Definition)
{
    try {
        if (const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection())
            cnn->execute(QStringLiteral("CREATE TABLE ") + Definition);
    } catch (const VbError &e) {
        writeLog(QStringLiteral("AddTable: %1 - %2").arg(e.number()).arg(e.description()));
    }
    return true;
}

bool AddFieldToTable(const QString &TableName, const QString &FieldName, const QString &FieldType,
                     const QString &Value)
{
    if (!TableExists(TableName))
        return false;
    try {
        const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection();
        if (!cnn)
            raiseNoObject(QStringLiteral("modDUM::AddFieldToTable"));
        const QString definition =
            qelm::TableText::columnDefinition(FieldName + QLatin1Char(' ') + FieldType, cnn->backend());
        cnn->execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(TableName, definition));
        // Only rows still NULL are filled, so a value put there by a column default stays. The
        // value is bound, while the table and field names are part of the statement text.
        if (!Value.isEmpty())
            cnn->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL")
                             .arg(TableName, FieldName.trimmed()),
                         {Value});
        return true;
    } catch (const VbError &e) {
        if (developmentMode()) {
            messageLog().setError(e);
            MsgBox(QStringLiteral("Error in AddFieldtoTable : ") + writeLog(QString()),
                   vbExclamation, title);
        }
        return false;
    }
}

QString GetDatabaseVersion()
{
    if (!TableExists(QStringLiteral("tblParameters")))
        DUM().AddParametersTable();
    std::unique_ptr<Recordset> rs = parameters();
    if (rs->isEmpty()) {
        addRowWithNewKey(*rs, QStringLiteral("DataGuid"),
                         QStringLiteral("modDUM::GetDatabaseVersion"));
        rs->setValue(
            QStringLiteral("DatabaseName"),
            toolbox().DatabaseNameFromConnection(modGeneral::openConnection()->connectionString()));
        // A new row starts at the program's current version, so UpgradeDatabase has nothing to
        // bring forward for it.
        rs->setValue(QStringLiteral("databaseversion"), PlrSchema::currentVersion());
        rs->Update();
    }
    rs->MoveFirst();
    return asText(rs->value(QStringLiteral("databaseversion")));
}

void SetDatabaseVersion(const QString &Version)
{
    // The set opens on its first row, and that row is the one changed.
    std::unique_ptr<Recordset> rs = parameters();
    rs->setValue(QStringLiteral("databaseversion"), Version.trimmed());
    rs->Update();
}

void UpgradeDatabase()
{
    // Fractions are dropped: a recorded "1.7" counts as 1 and equals a current version of 1.
    const double recorded = std::trunc(vb::CDbl(GetDatabaseVersion()));
    const double current = PlrSchema::currentVersion().toDouble();
    if (recorded == current)
        return;
    if (recorded > current) {
        const QString text =
            QStringLiteral("The staff-manager database records version %1, which is newer than "
                           "this program's version %2. It has been left as it is.")
                .arg(vb::CStr(recorded), PlrSchema::currentVersion());
        writeLog(text);
        MsgBox(text, vbExclamation, title);
        return;
    }
    // The current version has no upgrade steps of its own yet.
    for (double step = recorded; step < current; ++step) {
        if (developmentMode())
            MsgBox(QStringLiteral("Completed Data Upgrade ") + vb::CStr(step), vbInformation,
                   title);
    }
    // Stored after the loop, so an error raised on the way leaves the old number in place.
    SetDatabaseVersion(PlrSchema::currentVersion());
    MsgBox(QStringLiteral("Database Successfully Upgraded to Version ")
               + PlrSchema::currentVersion(),
           vbInformation, title);
}

} // namespace qelm::plr::modDUM
