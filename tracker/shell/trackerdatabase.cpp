/*
 * Wraps the one shared connection of clsData for the tracker's commands, so the methods keep no
 * connection of their own and report on whatever is open at that moment. Opening sets the
 * connection text, checks for the staff tables and only then remembers the database; the version
 * check is a separate call made afterwards. Files and server databases part ways in several
 * places: they are compared, described and backed up differently.
 */
#include "trackerdatabase.h"

#include "tracker/core/clsdata.h"
#include "staffdb/dum.h"
#include "staffdb/staffbookkeeping.h"
#include "tracker/services/modgeneral.h"
#include "rtvpreferences.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFileInfo>

namespace qelm {

bool TrackerDatabase::isOpen()
{
    return clsData::shared().RtvDataConnection()->isOpen();
}

QString TrackerDatabase::openPath()
{
    RtvConnection *connection = clsData::shared().RtvDataConnection();
    if (!connection->isOpen())
        return {};
    return db::ConnectionString::parse(connection->connectionString()).dataSource();
}

// A server database matches by its full connection text after forSetting has put the setting into
// the same form. A file matches by location, so two spellings of one path, or a link and its
// target, count as the same database.
bool TrackerDatabase::isOpenDatabase(const QString &path)
{
    if (db::ConnectionString::namesServer(path)) {
        RtvConnection *connection = clsData::shared().RtvDataConnection();
        return connection->isOpen()
               && connection->connectionString() == db::ConnectionString::forSetting(path);
    }
    const QString open = openPath();
    if (open.isEmpty())
        return false;
    const QFileInfo a(open);
    const QFileInfo b(path);
    // canonicalFilePath is empty for a file that does not exist, so two different missing files
    // would compare equal. The absolute paths are compared in that case.
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    return a.absoluteFilePath() == b.absoluteFilePath();
}

// The connection is switched first and checked second, because the check needs it open. A database
// that fails the check is closed before the error goes on to the caller, so no command can work on
// it.
void TrackerDatabase::open(const QString &path)
{
    clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(path));
    RtvConnection *connection = clsData::shared().RtvDataConnection();
    try {
        if (db::Connection *opened = connection->connection())
            StaffBookkeeping::requireStaffDatabase(*opened);
    } catch (...) {
        connection->close();
        throw;
    }
    // Reached only when nothing was thrown. The setting is stored as the caller gave it, not in
    // the form used for connecting.
    RtvPreferences::setLastRtvDB(path);
}

// Works through three answers: with tblUsers there it returns at once, an empty server database
// gets instructions, and the rest is judged by the general check. An empty database file therefore
// gets the general text, not the server advice.
QString TrackerDatabase::missingStaffTables(db::Connection &c)
{
    if (c.tableExists(QStringLiteral("tblUsers")))
        return QString();
    if (c.backend() == db::Backend::PostgreSQL && c.tables().isEmpty()) {
        return QStringLiteral(
                   "The %1 holds no tables: the staff database has not been made in it yet, "
                   "so Rotavo works without a database.\n\nThe role that is to own its "
                   "tables makes it once: in the tracker, Global, File, New Server Database, "
                   "naming this server and database (\"A site on several PCs\" in the "
                   "documentation says which rights the role needs). Then open it with Global, "
                   "File, Open Server Database, or start Rotavo again.")
            .arg(db::ConnectionString::describeSetting(c.connectionString()));
    }
    // Turns the exception into a text for the caller. Only VbError is turned; other exceptions
    // pass through.
    try {
        StaffBookkeeping::requireStaffDatabase(c);
    } catch (const VbError &e) {
        return e.description();
    }
    return QString();
}

QString TrackerDatabase::openFailureText(const QString &path, const VbError &error)
{
    // A connection text is shown through describeSetting instead of as it stands; a plain path
    // just gets the platform's separators.
    const QString shown = db::ConnectionString::isConnectionText(path)
                              ? db::ConnectionString::describeSetting(path)
                              : QDir::toNativeSeparators(path);
    return QStringLiteral("The database could not be opened:\n\n%1\n\n%2").arg(shown, error.text());
}

// The connection pointer is tested before the backend is read, so a closed database simply counts
// as not on a server.
bool TrackerDatabase::isServerDatabase()
{
    RtvConnection *connection = clsData::shared().RtvDataConnection();
    return connection->isOpen() && connection->connection()
           && connection->connection()->backend() == db::Backend::PostgreSQL;
}

// Describes the database from the current connection text, so callers ask isServerDatabase first,
// as backup does.
void TrackerDatabase::explainServerOnly(const QString &what)
{
    MsgBox(QStringLiteral("%1 is made of a database file, and the staff database of this "
                          "tracker is the %2.\n\nA database on a server is backed up and "
                          "restored by the server (for example with pg_dump and pg_restore), "
                          "by whoever looks after it.")
               .arg(what, db::ConnectionString::describeSetting(
                              clsData::shared().RtvDataConnection()->connectionString())),
           vbInformation, QStringLiteral("Rotavo"));
}

// The instance is never deleted, so the reference stays valid until the program ends.
DUM &TrackerDatabase::maker()
{
    static DUM *instance = new DUM;
    return *instance;
}

void TrackerDatabase::checkVersion()
{
    RtvConnection *connection = clsData::shared().RtvDataConnection();
    if (!connection->isOpen())
        return;
    // Tested before the maker is involved, because the version check may have to write.
    if (connection->connection()->isReadOnly()) {
        // Nothing can be written, an upgrade least of all; reading still works.
        MsgBox(QStringLiteral("The staff database %1 is read-only: the file or its folder "
                              "cannot be written by you. Its data can be looked at, but "
                              "nothing can be changed or recorded in it.")
                   .arg(QDir::toNativeSeparators(openPath())),
               vbExclamation, QStringLiteral("Rotavo"));
        return;
    }
    DUM &dum = maker();
    // The maker outlives a change of database, so it must be given the current connection before
    // each check; otherwise it would still work with the one from the last call.
    dum.setDBCnn(connection->connection());
    dum.CheckDatabaseVersion();
}

bool TrackerDatabase::backup(const QString &archivePath)
{
    if (isServerDatabase()) {
        explainServerOnly(QStringLiteral("A Rotavo backup"));
        return false;
    }
    // The archive is written under its ".zip" name first; only the final
    // extension changes, so a folder named like an archive is left alone.
    QString zipPath = archivePath;
    // Gives week.zip for both week.rvk and week. For /a.rvk/week.rvk only the end is cut, giving
    // /a.rvk/week.zip.
    if (zipPath.endsWith(QLatin1String(".rvk")))
        zipPath.chop(4);
    zipPath += QStringLiteral(".zip");
    return modGeneral::BackupDatabase(zipPath);
}

} // namespace qelm
