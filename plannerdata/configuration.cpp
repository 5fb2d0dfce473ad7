/*
 * Makes, replaces and drops the tables of the database, and answers questions about the library's
 * version. Making the schema runs in a fixed order: a connection is ensured, a server is prepared,
 * the tables are made, and the rows are written once no table has failed. The connection is asked
 * of modGeneral at each step and not kept in the object, whose one field is a number for the log.
 */
#include "configuration.h"

#include "dataenvironment.h"

#include "defaultdata.h"
#include "plannerdata/dum.h"
#include "instance.h"
#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrschema.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QDate>

QELM_REGISTER_COMPONENT("Qelm_PlrCore.Configuration", qelm::plr::Configuration)

namespace qelm::plr {

Configuration::Configuration(QObject *parent)
    : QObject(parent), m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.'Configuration' instance %1").arg(m_debugId));
}

QString Configuration::AboutThisOCX(int PropertyToRetrieve) const
{
    const QString name = QStringLiteral("Qelm_PlrCore");
    const QString major = QStringLiteral(QELM_PLR_VERSION_MAJOR);
    const QString minor = QStringLiteral(QELM_PLR_VERSION_MINOR);
    const QString revision = QStringLiteral(QELM_PLR_VERSION_PATCH);
    const QString date = QDate(2003, 4, 3).toString(QStringLiteral("dd/MM/yyyy"));
    switch (PropertyToRetrieve) {
    case OCXAllProperties:
        // Six lines joined by CR LF: title, date, name, version, maker and description. With the
        // version parts 1, 2 and 3 the fourth line reads 1.2.3.
        return QStringList{QStringLiteral("Qelm staff-manager data core"),
                           date,
                           name,
                           major + QLatin1Char('.') + minor + QLatin1Char('.') + revision,
                           QStringLiteral("Qelm"),
                           QStringLiteral("Record classes of the staff-manager database")}
            .join(QStringLiteral("\r\n"));
    case OCXName:
        return name;
    case OCXVerMajor:
        return major;
    case OCXVerMinor:
        return minor;
    case OCXVerRevision:
        return revision;
    case OCXVerDate:
        return date;
    default:
        // A number that matches no case gives an empty text, not an error.
        return QString();
    }
}

bool Configuration::CheckCorrectDataStructure(bool MakeItSo)
{
    // The result is not used. What counts is that an exception from this read leaves the method
    // before MakeItSo can replace any table.
    modGeneral::iGetDataSet(txravdParameters);
    writeLog(QStringLiteral("Found Parameters Table"));
    if (MakeItSo)
        CheckAndCreateDataStructure(false);
    return true;
}

QVariant Configuration::RemoveDataStructure()
{
    // Must cover the tables that CheckAndCreateDataStructure makes: one that is missing from this
    // list would outlive the removal.
    static const char *const order[] = {
        "tblparameters",      "tbldocuments",        "tblUsers",           "tblvehicles",
        "tblimages",          "tblpaymentmethods",   "tblbookings",        "tblsections",
        "tblworkpayrates",    "tblworkpayrateitems", "tbladdresss",        "tblregister",
        "tblusergendetails",  "tbluserfindetails",   "tbluserworkdetails", "tbluserstatus",
        "tbluserpreferences", "tblsessions",         "tblcontacts",        "tblMessages",
        "tblUserLookups",     "tblLookupTables",     "tblLookupData"};
    // Without an open connection nothing is dropped, and the caller gets the same return value.
    if (const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection()) {
        // One statement a table, which every backend takes.
        for (const char *table : order) {
            // The try sits inside the loop so that a failed drop costs one table and the rest are
            // still attempted.
            try {
                cnn->execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
            } catch (const VbError &) {
                // as before: a table that cannot be dropped stays
            }
        }
    }
    writeLog(QString());
    return QVariant();
}

void Configuration::CheckAndCreateDataStructure(bool AlsoCreateDefaultData)
{
    // A front end making its first database may name a missing or empty file.
    if (DataEnvironment *environment = modGeneral::environment())
        environment->openOrMake();
    const QString source = QStringLiteral("Configuration::CheckAndCreateDataStructure");
    // On a server, what making the tables needs of the role (the right to
    // make tables, the citext extension their text columns use) is checked
    // and made first: each table's maker only logs its failure.
    if (const std::shared_ptr<db::Connection> server = modGeneral::openConnection())
        server->prepareForMaker(source);
    {
        // The inner block ends the maker's life before the connection is asked for again. The
        // makers are all called before the failure check, so when an error is raised other tables
        // may already have been replaced.
        DUM maker;
        maker.AddAddressTable();
        maker.AddBookingTable();
        maker.AddContactsTable();
        maker.AddSectionTable();
        maker.AddUserPreferencesTable();
        maker.AddRegisterTable();
        maker.AddUserTable();
        maker.AddSessionTable();
        maker.AddUserStatusTable();
        maker.AddUserGenDetailsTable();
        maker.AddUserWorkDetailsTable();
        maker.AddUserFinDetailsTable();
        maker.AddMessagesTable();
        maker.AddPaymentMethodTable();
        maker.AddWorkPayRatesTables();
        maker.AddImagesTable();
        maker.AddLookupTables();
        maker.AddVehicleTable();
        maker.AddDocumentsTable();
        maker.AddParametersTable();
        // Rows written into a schema with a table missing would fail later
        // with a reason of their own; the table's reason is the one to tell.
        if (!maker.firstFailure().isEmpty()) {
            // Raised before any row is written. It names the first table that failed and carries
            // that failure's number; later failures are not in the message.
            throw VbError(maker.firstFailureNumber(), source,
                          QStringLiteral("The staff-manager database could not be made: the "
                                         "table %1")
                              .arg(maker.firstFailure()));
        }
    }
    const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection();
    // The steps above pass over a missing environment or connection. Here it becomes an error,
    // because the rows need a database to go to.
    if (!cnn) {
        throw VbError(vberr::ObjectNotSet, source,
                      QStringLiteral("No database is open: set the ConnectionString first."));
    }
    const QString connectionString = cnn->connectionString();
    if (AlsoCreateDefaultData) {
        // The demonstration data takes the place of the default rows: the return below skips the
        // administrator, the sessions and the statuses written further down.
        modGeneral::CreateDemoData(connectionString);
        return;
    }
    // A connection string can carry a password, so the log gets the masked form.
    writeLog(maskedConnectionString(connectionString));
    // Lives for this call and is given the connection string, not the connection held above. The
    // three writers below borrow its record objects.
    Instance own;
    own.setConnectionString(connectionString);
    // The password is obtained before the user is written. If it cannot be handed over, for
    // instance because its file cannot be written, the exception leaves here with the tables made
    // but without an administrator.
    DefaultData::writeAdministrator(own, DefaultData::administratorPassword());
    DefaultData::writeSessions(own);
    DefaultData::writeStatuses(own);
}

} // namespace qelm::plr
