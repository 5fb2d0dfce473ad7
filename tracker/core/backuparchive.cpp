#include "backuparchive.h"

#include "tracker/core/clsdata.h"
#include "rtvconnection.h"
#include "recordlookups.h"
#include "rtvpreferences.h"
#include "vrnunzipmodule.h"
#include "vrnzipfiles.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/programlog.h"
#include "platform/core/regfile.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/processfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace qelm::modGeneral {

namespace {

const char *const SettingsFileName = "RtvSettings.reg";

// The settings as a file the tracker itself names (beside the database, in
// the application folder, in a backup's work folder): a file of its own
// folder, never written through a link in its place.
void exportSettingsTo(const QString &path)
{
    writePrivateFile(path,
                     RegFile::exportText(QString::fromLatin1(RtvPreferences::Application),
                                         QString::fromLatin1(RtvPreferences::Section))
                         .toUtf8(),
                     QStringLiteral("ExportPreferences"));
}

bool backupFailed(const QString &reason)
{
    MsgBox(QStringLiteral("Backup Failed\n\n") + reason, vbOKOnly);
    return false;
}

} // namespace

QString backupArchiveName(const QString &ZipPath)
{
    if (ZipPath.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return ZipPath.left(ZipPath.size() - 4) + QStringLiteral(".rvk");
    if (ZipPath.endsWith(QLatin1String(".rvk"), Qt::CaseInsensitive))
        return ZipPath;
    return ZipPath + QStringLiteral(".rvk");
}

bool ExportPreferences(QString &FileName)
{
    try {
        // A name the caller gives is the user's file, written where it leads.
        if (!FileName.isEmpty()) {
            RegFile::exportSettings(FileName, QString::fromLatin1(RtvPreferences::Application),
                                    QString::fromLatin1(RtvPreferences::Section));
            return true;
        }
        // A database on a server has no folder of its own to put it beside.
        const QString last = RtvPreferences::LastRtvDB();
        QString folder =
            db::ConnectionString::isConnectionText(last) ? QString() : GetFolderFromPath(last);
        if (folder.isEmpty())
            folder = appFolder() + QLatin1Char('/');
        FileName = folder + QLatin1String(SettingsFileName);
        exportSettingsTo(FileName);
        return true;
    } catch (const VbError &e) {
        // Shown only in development mode; the log names it always (a link
        // refused in the settings file's place).
        writeProgramLog(e.text());
        showErrorInDevelopmentMode(e.text());
    } catch (const std::exception &e) {
        showErrorInDevelopmentMode(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool BackupDatabase(const QString &ZipPath)
{
    // The archive writer lets window events run; a second click must not
    // start a second backup over the first.
    static bool running = false;
    if (running)
        return false;
    running = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{running};

    try {
        std::unique_ptr<QTemporaryDir> work;
        try {
            work = ProcessFolder::workFolder(QStringLiteral("rtvbackup-"));
        } catch (const VbError &e) {
            return backupFailed(QStringLiteral("No temporary folder: ") + e.text());
        }

        const QString settingsPath = work->filePath(QLatin1String(SettingsFileName));
        exportSettingsTo(settingsPath);

        // A connection handed over whole (not opened from a text) still names its file.
        QString connectionText = clsData::shared().RtvDataConnectionString();
        if (connectionText.isEmpty())
            connectionText = clsData::shared().RtvDataConnection()->connectionString();
        if (connectionText.trimmed().isEmpty())
            return backupFailed(QStringLiteral("No database is open."));
        if (db::ConnectionString::parse(connectionText).backend() != db::Backend::SQLite) {
            return backupFailed(QStringLiteral("A PostgreSQL database is backed up by its "
                                               "server, not into a backup archive."));
        }
        const QString databaseName = GetFileName(GetDataSourceFromConnectionString(connectionText));
        if (databaseName.isEmpty() || databaseName == QLatin1String(SettingsFileName))
            return backupFailed(QStringLiteral("No database file is open."));
        const QString databaseCopy = work->filePath(databaseName);
        {
            // The tracker's own open connection makes the copy; a second one
            // on the same live file only when the tracker holds none.
            RtvConnection *shared = clsData::shared().RtvDataConnection();
            db::Connection *open = shared->isOpen() ? shared->connection() : nullptr;
            std::unique_ptr<db::Connection> own;
            if (!open || open->inTransaction()) {
                own.reset(db::Connection::open(connectionText));
                open = own.get();
            }
            open->backupTo(databaseCopy);
        }

        VrnZipFiles zip;
        zip.setZipFileName(backupArchiveName(ZipPath));
        zip.setRecurseFolders(false);
        zip.setUpdatingZip(false);
        // The whole staff database: readable as the database file is.
        zip.setPrivateArchive(true);
        zip.setRootDirectory(work->path());
        zip.AddFile(databaseCopy);
        zip.AddFile(settingsPath);
        const qint32 zipped = zip.MakeZipFile();
        // A full disk is 61 here as wherever a file is written.
        if (zipped == Vrn_UN_ZIP_Module::ZE_WRITE) {
            return backupFailed(
                VbError(vberr::DiskFull, QStringLiteral("BackupDatabase"),
                        QStringLiteral("Disk full: ") + zip.GetLastMessage().trimmed())
                    .text());
        }
        if (zipped != 0)
            return backupFailed(zip.GetLastMessage());
        return true;
    } catch (const VbError &e) {
        return backupFailed(asDiskFull(e).text());
    } catch (const std::exception &e) {
        return backupFailed(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qelm::modGeneral
