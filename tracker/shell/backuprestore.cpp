#include "backuprestore.h"

#include "tracker/core/clsdata.h"
#include "modbrowseforfolder.h"
#include "rtvpreferences.h"
#include "trackerdatabase.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/messageservice.h"
#include "platform/core/regfile.h"
#include "platform/core/settings.h"
#include "platform/core/showntext.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/core/zipreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

constexpr const char *FolderTitle = "Browse for the folder you wish to restore your data in to";
// The shell folder browser's flags: no network folders below the domain
// level, and a status line.
constexpr qint32 FolderFlags = 6;

QString backuprestoreSource(const char *member)
{
    return QStringLiteral("ctlRotavo::") + QLatin1String(member);
}

// Paths and what a backup or a settings file holds, as messages quote them:
// what a terminal or a log reader would act on is spelled out.
QString shown(const QString &path)
{
    return shownText(QDir::toNativeSeparators(path));
}

QString backuprestoreRotavo()
{
    return QStringLiteral("Rotavo");
}

// What an extracted archive holds.
struct ArchiveContents
{
    QStringList databases;
    QString settings;
};

ArchiveContents contentsOf(const QString &folder)
{
    ArchiveContents contents;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
            contents.databases.append(file.absoluteFilePath());
        else if (name.compare(QLatin1String(BackupRestore::SettingsMember), Qt::CaseInsensitive)
                 == 0)
            contents.settings = file.absoluteFilePath();
    }
    return contents;
}

bool isBackupMember(const QString &name)
{
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)
           || name.compare(QLatin1String(BackupRestore::SettingsMember), Qt::CaseInsensitive) == 0;
}

// Unpacks the databases and the settings file of a backup, nothing else. A
// staff database may be far larger than a picture; the cap still keeps a
// small hostile archive from filling the disk.
void unpackBackup(const QString &archive, const QString &folder)
{
    ZipReader reader(archive);
    reader.setMaxExtractSize(ZipReader::settingCap(QStringLiteral("MaxBackupMegabytes"), 4096));
    QStringList names;
    for (const ZipEntry &entry : reader.entries()) {
        if (!entry.isFolder && isBackupMember(entry.name.section(QLatin1Char('/'), -1)))
            names.append(entry.name);
    }
    if (names.isEmpty())
        return;
    reader.setKeepFolderNames(false);
    reader.extract(folder, names);
}

// Files SQLite keeps beside a database while it is open or after a crash; a
// new file put in its place must not inherit them.
QStringList leftoversOf(const QString &database)
{
    QStringList found;
    for (const char *suffix : {"-wal", "-journal"}) {
        const QString path = database + QLatin1String(suffix);
        if (QFileInfo::exists(path))
            found.append(path);
    }
    return found;
}

// Lets go of every connection this process holds on the file, and makes sure
// no other program has it open, before it is replaced.
void releaseDatabase(const QString &path)
{
    if (TrackerDatabase::isOpenDatabase(path))
        clsData::shared().RtvDataConnection()->close();
    if (leftoversOf(path).isEmpty())
        return;
    // A crash leaves them behind: opening and closing the database folds
    // them back in. Another program that has it open keeps them.
    try {
        std::unique_ptr<db::Connection> probe(
            db::Connection::open(db::ConnectionString::forFile(path)));
        probe->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const std::exception &) {
    }
    if (!leftoversOf(path).isEmpty()) {
        throw VbError(vberr::PermissionDenied, backuprestoreSource("RestoreBackup"),
                      QStringLiteral("The database %1 is in use by another program, so the "
                                     "backup was not restored. Close the programs that use "
                                     "it and restore the backup again.")
                          .arg(shown(path)));
    }
}

// The staged file takes the target's name in one step: the old file stays
// whole until the new one is in place. It is staff data as the file it
// replaces: it gets that file's mode and group first, else a new database's
// mode, never what the unpacking or the umask gave it.
void placeFile(const QString &staged, const QString &target)
{
    const QByteArray stagedName = QFile::encodeName(staged);
    struct stat replaced
    {
    };
    mode_t mode = privateFileMode(QFileInfo(target).absolutePath());
    if (::stat(QFile::encodeName(target).constData(), &replaced) == 0) {
        mode = replaced.st_mode & 07777;
        // Where that group cannot be given, no other group gets its rights.
        if (::chown(stagedName.constData(), uid_t(-1), replaced.st_gid) != 0)
            mode &= ~mode_t(0070);
    }
    if (::chmod(stagedName.constData(), mode) != 0) {
        throw VbError(vberr::PathFileAccess, backuprestoreSource("RestoreBackup"),
                      QStringLiteral("The database could not be restored to %1: %2")
                          .arg(shown(target), QString::fromLocal8Bit(std::strerror(errno))));
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(staged.toStdString()),
                            std::filesystem::path(target.toStdString()), error);
    if (error) {
        throw VbError(vberr::PathFileAccess, backuprestoreSource("RestoreBackup"),
                      QStringLiteral("The database could not be restored to %1: %2")
                          .arg(shown(target), QString::fromLocal8Bit(error.message())));
    }
}

// Settings that belong to this machine rather than to the data: the host's
// folder and the database it opens.
const char *const MachineSettings[] = {"AppPath", "LastRtvDB"};

// Imports the tracker's own sections of a settings export; keys of other
// programs or hives in the file are left alone.
void importArchiveSettings(const QString &path)
{
    const QString application = QLatin1String(RtvPreferences::Application);
    const QString section = QLatin1String(RtvPreferences::Section);
    const SettingPairs before = GetAllSettings(application, section);
    RegFile::importSettings(path, application, section);
    for (const char *name : MachineSettings) {
        const QString key = QLatin1String(name);
        bool had = false;
        for (const auto &[stored, value] : before) {
            if (stored.compare(key, Qt::CaseInsensitive) == 0) {
                SaveSetting(application, section, stored, value);
                had = true;
                break;
            }
        }
        if (!had)
            DeleteSetting(application, section, key);
    }
}

// --- Settings file (.rvs) ----------------------------------------------------

enum class ValueKind {
    ExactTrue, // True only for the exact text "True"
    Boolean,   // a Boolean text conversion; anything else is an error
    Text,
};

struct SettingKey
{
    const char *key;
    ValueKind kind;
    void (*setText)(const QString &);
    void (*setBool)(bool);
};

const SettingKey SettingsFileKeys[] = {
    {"FirstRun", ValueKind::ExactTrue, nullptr, &RtvPreferences::setFirstRun},
    {"WallpaperStretch", ValueKind::ExactTrue, nullptr, &RtvPreferences::setWallpaperStretch},
    {"WallpaperFile", ValueKind::Text, &RtvPreferences::setWallpaperFile, nullptr},
    {"AutoLoadLastRtvDB", ValueKind::ExactTrue, nullptr, &RtvPreferences::setAutoLoadLastRtvDB},
    {"PrintPreview", ValueKind::ExactTrue, nullptr, &RtvPreferences::setPrintPreview},
    {"CheckForUpdatesAtStartup", ValueKind::ExactTrue, nullptr,
     &RtvPreferences::setCheckForUpdatesAtStartUp},
    {"DefaultRVRPath", ValueKind::Text, &RtvPreferences::setDefaultRVRPath, nullptr},
    {"LastRtvDB", ValueKind::Text, &RtvPreferences::setLastRtvDB, nullptr},
    {"NumberofBreaks", ValueKind::Text, &RtvPreferences::setNumberOfBreaks, nullptr},
    {"SwipeIgnoreDelay", ValueKind::Text, &RtvPreferences::setSwipeIgnoreDelay, nullptr},
    {"TimeUnits", ValueKind::Text, &RtvPreferences::setTimeUnits, nullptr},
    {"DecimalPlaces", ValueKind::Text, &RtvPreferences::setDecimalPlaces, nullptr},
    {"OvertimeColor", ValueKind::Text, &RtvPreferences::setOvertimeColor, nullptr},
    {"UnderWorkedColor", ValueKind::Text, &RtvPreferences::setUnderWorkedColor, nullptr},
    {"OverWorkedColor", ValueKind::Text, &RtvPreferences::setOverWorkedColor, nullptr},
    {"AbsentColor", ValueKind::Text, &RtvPreferences::setAbsentColor, nullptr},
    {"SwipeErrorColor", ValueKind::Text, &RtvPreferences::setSwipeErrorColor, nullptr},
    {"OkayColor", ValueKind::Text, &RtvPreferences::setOkayColor, nullptr},
    {"AutoAnalyse", ValueKind::Boolean, nullptr, &RtvPreferences::setAutoAnalyse},
    {"CompanyName", ValueKind::Text, &RtvPreferences::setCompanyName, nullptr},
    {"UseDefaultPrinter", ValueKind::Boolean, nullptr, &RtvPreferences::setUseDefaultPrinter},
    {"IncludeLegend", ValueKind::Boolean, nullptr, &RtvPreferences::setIncludeLegend},
    {"IncludeStats", ValueKind::Boolean, nullptr, &RtvPreferences::setIncludeStats},
    {"IncludeWatermark", ValueKind::Boolean, nullptr, &RtvPreferences::setIncludeWatermark},
    {"WatermarkText", ValueKind::Text, &RtvPreferences::setWatermarkText, nullptr},
    {"ShowPreview", ValueKind::Boolean, nullptr, &RtvPreferences::setShowPreview},
};

void applySettingLine(const QString &file, int number, const QString &line)
{
    for (const SettingKey &setting : SettingsFileKeys) {
        const QLatin1String key(setting.key);
        if (!line.startsWith(key))
            continue;
        if (line.size() == key.size()) {
            throw VbError(vberr::InvalidProcedureCall,
                          backuprestoreSource("ImportSettingsFromFile"),
                          QStringLiteral("Line %1 of the settings file %2 holds the key %3 "
                                         "without a value; the settings of the lines before "
                                         "it were imported.")
                              .arg(number)
                              .arg(shown(file), key));
        }
        // The one character after the key is the separator, whatever it is.
        const QString value = line.mid(key.size() + 1);
        switch (setting.kind) {
        case ValueKind::ExactTrue:
            setting.setBool(value == QLatin1String("True"));
            break;
        case ValueKind::Boolean: {
            bool on = false;
            try {
                on = vb::CBool(value);
            } catch (const VbError &e) {
                throw VbError(e.number(), backuprestoreSource("ImportSettingsFromFile"),
                              QStringLiteral("Line %1 of the settings file %2 gives %3 the "
                                             "value \"%4\", which is not True or False; the "
                                             "settings of the lines before it were imported.")
                                  .arg(number)
                                  .arg(shown(file), key, shownText(value)));
            }
            setting.setBool(on);
            break;
        }
        case ValueKind::Text:
            setting.setText(value);
            break;
        }
        return; // no key is the start of another
    }
}

} // namespace

BackupRestore::BackupRestore(QWidget *control) : m_control(control) {}

void BackupRestore::RestoreBackup(const QString &BackupFile)
{
    const QString member = backuprestoreSource("RestoreBackup");
    if (!QFileInfo(BackupFile).isFile()) {
        throw VbError(vberr::FileNotFound, member,
                      QStringLiteral("The backup file %1 was not found.").arg(shown(BackupFile)));
    }

    // An archive holds a database file: it is restored as a file, and a
    // database on a server stays as it is (the server restores its own).
    if (TrackerDatabase::isServerDatabase()) {
        MsgBox(QStringLiteral("The staff database of this tracker is the %1, which a backup "
                              "file cannot replace: the server restores its own backups.\n\n"
                              "The database in %2 will be restored as a database file into "
                              "the folder you choose next; the database on the server is not "
                              "changed.")
                   .arg(db::ConnectionString::describeSetting(
                            clsData::shared().RtvDataConnection()->connectionString()),
                        shown(BackupFile)),
               vbInformation, backuprestoreRotavo());
    }

    qint32 flags = FolderFlags;
    const QString chosen =
        modBrowseForFolder::BrowseForFolder(m_control, QLatin1String(FolderTitle), flags);
    if (chosen.isEmpty())
        return;
    const QFileInfo folderInfo(chosen);
    if (!folderInfo.isDir()) {
        throw VbError(vberr::PathNotFound, member,
                      QStringLiteral("The folder %1 does not exist, so the backup was not "
                                     "restored.")
                          .arg(shown(chosen)));
    }
    const QString folder = folderInfo.absoluteFilePath();

    // The archive is unpacked beside its destination first: whatever is
    // wrong with it shows before anything in the folder changes.
    // Named after the process, so what a killed restore left here is known
    // and goes now; it is owner-only, as is all it holds.
    static const QRegularExpression leftover(QStringLiteral("\\.rtvrestore-") + processTagPattern()
                                             + QStringLiteral("-[A-Za-z0-9]{6}"));
    removeDeadLeftovers(folder, leftover, LeftoverKind::Folder);
    QTemporaryDir staging(
        joinPath(folder, QStringLiteral(".rtvrestore-%1-XXXXXX").arg(processTag())));
    if (!staging.isValid()) {
        throw VbError(vberr::PathFileAccess, member,
                      QStringLiteral("The backup cannot be restored into %1: %2")
                          .arg(shown(folder), staging.errorString()));
    }
    try {
        unpackBackup(BackupFile, staging.path());
    } catch (const VbError &e) {
        throw VbError(e.number() == vberr::DiskFull ? vberr::DiskFull : vberr::InvalidFileFormat,
                      member,
                      QStringLiteral("The backup file %1 could not be read, so nothing was "
                                     "restored:\n\n%2")
                          .arg(shown(BackupFile), e.description()));
    }

    const ArchiveContents contents = contentsOf(staging.path());
    if (contents.databases.isEmpty()) {
        throw VbError(vberr::InvalidFileFormat, member,
                      QStringLiteral("The backup file %1 holds no staff database (.mdb), so "
                                     "nothing was restored.")
                          .arg(shown(BackupFile)));
    }
    if (contents.databases.size() > 1) {
        QStringList names;
        for (const QString &path : contents.databases)
            names.append(shownText(QFileInfo(path).fileName()));
        throw VbError(vberr::InvalidFileFormat, member,
                      QStringLiteral("The backup file %1 holds more than one staff database "
                                     "(%2), so nothing was restored.")
                          .arg(shown(BackupFile), names.join(QStringLiteral(", "))));
    }

    const QString staged = contents.databases.first();
    const QString database = joinPath(folder, QFileInfo(staged).fileName());
    if (QFileInfo::exists(database)) {
        const int answer =
            MsgBox(QStringLiteral("The folder %1 already holds a file named %2.\n\n"
                                  "Do you want to replace it with the database from the "
                                  "backup?")
                       .arg(shown(folder), QFileInfo(database).fileName()),
                   vbQuestion | vbYesNo | vbDefaultButton2, backuprestoreRotavo());
        if (answer != vbYes)
            return;
        if (QFileInfo(database).isDir()) {
            throw VbError(vberr::PathFileAccess, member,
                          QStringLiteral("%1 is a folder, so the backup was not restored.")
                              .arg(shown(database)));
        }
        releaseDatabase(database);
    }
    placeFile(staged, database);

    if (contents.settings.isEmpty()) {
        MsgBox(QStringLiteral("The backup holds no settings (%1); the settings were left as "
                              "they are.")
                   .arg(QLatin1String(SettingsMember)),
               vbExclamation, backuprestoreRotavo());
    } else {
        try {
            importArchiveSettings(contents.settings);
        } catch (const VbError &e) {
            MsgBox(QStringLiteral("The database was restored to %1, but the settings of the "
                                  "backup could not be imported; they were left as they are."
                                  "\n\n%2")
                       .arg(shown(database), e.text()),
                   vbExclamation, backuprestoreRotavo());
        }
    }

    if (MsgBox(QStringLiteral("Would you like to open this database now ?"), vbQuestion | vbYesNo,
               backuprestoreRotavo())
        != vbYes)
        return;
    try {
        TrackerDatabase::open(database);
    } catch (const VbError &e) {
        throw VbError(e.number(), member,
                      QStringLiteral("The database was restored to %1 but could not be "
                                     "opened: %2")
                          .arg(shown(database), e.description()));
    }
    TrackerDatabase::checkVersion();
    if (m_afterOpen)
        m_afterOpen();
}

void BackupRestore::ImportSettingsFromFile(const QString &SettingsFile)
{
    if (!QFileInfo(SettingsFile).isFile()) {
        throw VbError(
            vberr::FileNotFound, backuprestoreSource("ImportSettingsFromFile"),
            QStringLiteral("The settings file %1 was not found.").arg(shown(SettingsFile)));
    }
    const QStringList lines = TextFile::readLines(SettingsFile);
    // A site whose database is on a server keeps it: a settings file made on
    // a PC with a database file would otherwise point this one at that file.
    const QString database = RtvPreferences::LastRtvDB();
    const auto keepServer = [&database, &SettingsFile] {
        const QString imported = RtvPreferences::LastRtvDB();
        if (!db::ConnectionString::namesServer(database) || imported == database)
            return;
        RtvPreferences::setLastRtvDB(database);
        MsgBox(QStringLiteral("The settings file %1 names the staff database %2; this "
                              "tracker keeps its database, the %3, so that setting was "
                              "not imported.")
                   .arg(shown(SettingsFile),
                        shownText(db::ConnectionString::describeSetting(imported)),
                        db::ConnectionString::describeSetting(database)),
               vbInformation, backuprestoreRotavo());
    };
    int number = 0;
    try {
        for (const QString &line : lines)
            applySettingLine(SettingsFile, ++number, line);
    } catch (const VbError &) {
        keepServer();
        throw;
    }
    keepServer();
}

} // namespace qelm
