/*
 * Holds the process-wide data environment and opens record sets on its main connection. A caller
 * names a table by its number in the command list or passes SQL; the iGet functions take the
 * connection from openConnection and hand an opening function to opened, which catches failures,
 * logs and moves to the first row. setEnvironment must have supplied an environment with an open
 * connection before, otherwise the iGet functions answer nullptr and DoesThisExist an invalid
 * QVariant.
 */
#include "plannerdata/modgeneral.h"

#include "dataenvironment.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>

#include <functional>

namespace qelm::plr::modGeneral {

namespace {

// Answers a reference to the pointer, so setEnvironment and releaseEnvironment assign through it.
// The raw pointer owns the object: it is deleted in releaseEnvironment and not by static
// destruction.
DataEnvironment *&current()
{
    static DataEnvironment *environment = nullptr;
    return environment;
}

// Ends the environment while the application still runs, before the
// database drivers go.
void releaseAtExit()
{
    releaseEnvironment();
}

struct Command
{
    const char *name;
    const char *table;
};

// A member number is the position in this list, counted from 0: 6 gives Parameters and
// tblParameters. Inserting or moving an entry shifts the numbers after it, so the callers' member
// constants must keep the same order. An entry with nullptr has a name but no table.
constexpr Command commands[] = {
    {"Users", "tblUsers"},
    {"Actions", nullptr},
    {"Addresss", "tblAddresss"},
    {"Areas", nullptr},
    {"Departments", nullptr},
    {"Companys", nullptr},
    {"Parameters", "tblParameters"},
    {"UserPreferences", "tblUserPreferences"},
    {"Rooms", nullptr},
    {"Sessions", "tblSessions"},
    {"Contacts", "tblContacts"},
    {"Registers", "tblRegister"},
    {"UserStatus", "tblUserStatus"},
    {"UserWorkDetails", "tblUserWorkDetails"},
    {"PaymentMethods", "tblPaymentMethods"},
    {"UserFinDetails", "tblUserFinDetails"},
    {"Sites", nullptr},
    {"UserGenDetails", "tblUserGenDetails"},
    {"Bookings", "tblBookings"},
    {"Sections", "tblSections"},
    {"Images", "tblImages"},
    {"Messages", "tblMessages"},
    {"WorkPayRates", "tblWorkPayRates"},
    {"WorkPayRateItems", "tblWorkPayRateItems"},
    {"LookupTables", "tblLookupTables"},
    {"LookupData", "tblLookupData"},
    {"UserLookups", "tblUserLookups"},
    {"Vehicles", "tblVehicles"},
    {"Documents", "tblDocuments"},
};

// Runs the opening function and turns any std::exception into nullptr, so callers test the pointer
// instead of catching. The sql text serves the message alone; for a whole table it is empty.
std::unique_ptr<Recordset> opened(const QString &sql,
                                  const std::function<std::unique_ptr<Recordset>()> &open)
{
    std::unique_ptr<Recordset> result;
    try {
        result = open();
    } catch (const std::exception &e) {
        if (!diagnostics()) {
            writeLog(QStringLiteral("iGetDataSet: "));
            return nullptr;
        }
        // Other exceptions carry no number of their own, so they are shown with SqlError and their
        // what() text.
        const auto *vb = dynamic_cast<const VbError *>(&e);
        MsgBox(writeLog(QStringLiteral("plrcore.mdlgeneral.igetdataset\n") + sql)
                   + QStringLiteral("%1:%2 %3")
                         .arg(vb ? vb->number() : vberr::SqlError)
                         .arg(vb ? vb->description() : QString::fromLocal8Bit(e.what()),
                              vb ? vb->source() : QString()),
               vbOKOnly);
        return nullptr;
    }
    if (!result->isEmpty())
        result->MoveFirst();
    writeLog(QStringLiteral("PlrCore.iGetDataSet: ") + result->source());
    return result;
}

} // namespace

DataEnvironment *environment()
{
    return current();
}

void setEnvironment(std::unique_ptr<DataEnvironment> environment)
{
    releaseEnvironment();
    static bool registered = false;
    // The exit routine is registered once, and only when an application object exists; without
    // one, the next call tries again.
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(releaseAtExit);
        registered = true;
    }
    current() = environment.release();
}

void releaseEnvironment()
{
    delete current();
    current() = nullptr;
}

std::shared_ptr<db::Connection> openConnection()
{
    DataEnvironment *env = current();
    if (!env || !env->cnnMain() || !env->cnnMain()->isOpen())
        return nullptr;
    return env->cnnMain();
}

QString DataMemberName(int member)
{
    if (member < 0 || member >= int(std::size(commands)))
        return QString();
    return QString::fromLatin1(commands[member].name);
}

QString DataMemberTable(int member)
{
    if (member < 0 || member >= int(std::size(commands)) || !commands[member].table)
        return QString();
    return QString::fromLatin1(commands[member].table);
}

std::unique_ptr<Recordset> iGetDataSet(int member, const QString &sql)
{
    const std::shared_ptr<db::Connection> cnn = openConnection();
    if (!cnn)
        return nullptr;
    if (sql.isEmpty()) {
        const QString table = DataMemberTable(member);
        if (table.isEmpty())
            return nullptr;
        return opened(sql, [&] { return Recordset::openTable(cnn, table); });
    }
    return opened(sql, [&] {
        try {
            return Recordset::openStatement(cnn, sql);
        } catch (const VbError &) {
            // A statement written with double quotes round its texts gets
            // a second try without them.
            if (!sql.contains(QLatin1Char('"')))
                throw;
            // The texts then stand bare: name = "5" becomes name = 5. If this fails too, its error
            // goes on to opened.
            return Recordset::openStatement(cnn, QString(sql).remove(QLatin1Char('"')));
        }
    });
}

std::unique_ptr<Recordset> iGetDataSet(int, const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<db::Connection> cnn = openConnection();
    if (!cnn)
        return nullptr;
    return opened(sql, [&] { return Recordset::openStatement(cnn, sql, params); });
}

std::unique_ptr<Recordset> iGetRows(int member, const QString &condition,
                                    const QVariantList &params)
{
    const std::shared_ptr<db::Connection> cnn = openConnection();
    const QString table = DataMemberTable(member);
    if (!cnn || table.isEmpty())
        return nullptr;
    return opened(condition, [&] { return Recordset::openTable(cnn, table, condition, params); });
}

QVariant DoesThisExist(const QString &fieldName, const QString &sql, const QVariantList &params,
                       const QString &)
{
    try {
        const std::shared_ptr<db::Connection> cnn = openConnection();
        if (!cnn)
            return QVariant();
        std::unique_ptr<Recordset> rs = Recordset::openStatement(cnn, sql, params);
        writeLog(QStringLiteral("DoesThisExist: ") + sql);
        // An invalid QVariant also reads as false through toBool, so a caller that must tell no
        // row from an empty value has to check isValid.
        if (rs->eof())
            return QVariant();
        return !toolbox().NullToText(rs->value(fieldName)).isEmpty();
    } catch (const std::exception &) {
        return QVariant();
    }
}

} // namespace qelm::plr::modGeneral
