// Backup restore, the settings file import and the update progress strip:
// backups made by the services' backup (what the tree's backup node runs)
// restored into folders the user picks, with scripted answers.

#include "backuprestore.h"
#include "modrtvcore.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "swipeimporter.h"
#include "trackerdatabase.h"
#include "updateprogress.h"

#include "ctlprogress.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/zipwriter.h"

#include <QScopeGuard>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelm;
using namespace shelltest;

namespace {

// Runs backup, restore and settings import against real files in a temporary folder, then checks
// the disk, the stored settings and the open database. init makes a filled staff database and
// opens it as the tracker's own; makeBackup records its rows and writes the archive;
// changeSettings then moves the settings away from what the archive holds, so a restored value can
// be told from one left alone. The dialogs are answered from a script in the order they appear.
// Settings and the shared connection outlive a test, so init resets both and cleanup closes the
// connections before the folder goes.
const QString App = QStringLiteral("Rotavo");
const QString Prefs = QStringLiteral("Preferences");
const QString FolderTitle =
    QStringLiteral("Browse for the folder you wish to restore your data in to");
const QString OpenQuestion = QStringLiteral("Would you like to open this database now ?");

// Every row of every table, as sorted text: equal dumps, equal data. The
// parameters row's LastModified is left out: every version check, and so
// every open of a restored database, stamps it anew.
QStringList dump(const QString &path)
{
    // A connection apart from the tracker's, so the dump shows what another reader of the file
    // sees and works whether or not the tracker has it open.
    std::unique_ptr<Connection> c(Connection::open(qelm::db::ConnectionString::forFile(path)));
    QStringList rows;
    for (const QString &table : c->tables()) {
        QSqlQuery q = c->query(QStringLiteral("SELECT * FROM ") + table);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                if (table.compare(QLatin1String("tblParameters"), Qt::CaseInsensitive) == 0
                    && q.record().fieldName(i).compare(QLatin1String("LastModified"),
                                                       Qt::CaseInsensitive)
                           == 0)
                    continue;
                // Null gets a text of its own, since toString would turn both Null and an empty
                // string into "" and a restore that mixed them up would pass.
                values.append(q.value(i).isNull() ? QStringLiteral("<null>")
                                                  : q.value(i).toString());
            }
            // The table's name leads the row, so equal values in two tables still count as
            // different rows.
            rows.append(table + QLatin1Char('|') + values.join(QLatin1Char('|')));
        }
    }
    // A SELECT without ORDER BY promises no order; sorting makes two dumps comparable with ==.
    rows.sort();
    return rows;
}

// What a folder holds, apart from the files SQLite keeps beside an open
// database.
QStringList entriesOf(const QString &folder)
{
    // Hidden entries are listed too, so a temporary dot file left behind by a restore would fail
    // the comparison.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString &name) {
        return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"));
    });
    return names;
}

// The whole file, or an empty array when it cannot be opened, so a missing file and an empty one
// look alike; compare with bytes that are not empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A file that is already there keeps its mode and group, which
// staffDataStaysPrivate relies on. A short write or a failed open ends the whole test program, as
// no later check would mean anything.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An archive of the given files under their bare names.
void makeArchive(const QString &archive, const QStringList &files)
{
    ZipWriter writer(archive);
    writer.setKeepFolderNames(false);
    writer.addPaths(files);
    writer.write();
}

} // namespace

// One fixture object serves all the tests: init and cleanup run around each test, and around each
// row of a _data table, so the members below are set anew rather than constructed anew.
class TstBackupRestore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupRestoresTheSameRowsAndSettings();
    void asksBeforeReplacingAFile();
    void staffDataStaysPrivate_data();
    void staffDataStaysPrivate();
    void refusesADatabaseInUse();
    void importsOnlyTheTrackersSettings();
    void badArchivesChangeNothing_data();
    void badArchivesChangeNothing();
    void cancelledFolderChoice();
    void restoredDatabaseThatDoesNotOpen();
    void settingsFile();
    void settingsFileErrors_data();
    void settingsFileErrors();
    void updateProgressStrip();

private:
    // Held by pointer so that cleanup can delete the folder and init make a fresh one while the
    // fixture lives on.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The database the tracker has open when a test begins, and so the one that must still be open
    // after a restore that was refused or failed.
    QString m_source;
    QString m_backup;
    // The rows of m_source just before the backup. init does not clear it, so it means something
    // only after makeBackup has run in the same test.
    QStringList m_dumpAtBackup;

    QString folder(const QString &name);
    void makeBackup();
    void changeSettings();
};

void TstBackupRestore::init()
{
    // Closes the shared connection left from before, ahead of clearing the settings and making new
    // files.
    resetTracker();
    clearSettings();
    // clearSettings covers Rotavo alone; importsOnlyTheTrackersSettings expects Cardola's LastDB
    // to be absent, so that section is emptied here.
    DeleteSetting(QStringLiteral("Cardola"), Prefs);
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = folder(QStringLiteral("source")) + QStringLiteral("/staff.mdb");
    std::unique_ptr<Connection> c = makeStaffDatabase(m_source);
    QVERIFY(c);
    TwoCompanies().fill(*c);
    // One roster day, so that the dumps compare attendance rows as well as companies, departments
    // and staff.
    addRosterDay(*c, TwoCompanies().anne, 16003);
    // The filling connection is closed first, so the tracker's is the one connection on the file
    // when the test starts.
    c.reset();
    // Also leaves LastRtvDB naming m_source, which the tests of failed restores check at their
    // end.
    TrackerDatabase::open(m_source);
    // A value no archive here carries for a restore to bring in unnoticed: the tests expect it to
    // survive an import of settings.
    RtvPreferences::setAppPath(QStringLiteral("/opt/qelm"));
}

void TstBackupRestore::cleanup()
{
    // Connections are closed before m_dir is reset, so the folder is not removed under an open
    // database.
    modRtvCore::closeAll();
    resetTracker();
    m_dir.reset();
}

QString TstBackupRestore::folder(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(path);
    return path;
}

// A backup of the source database with TimeUnits "Mins", the legend on and
// a company name, made as the tree's backup node makes it.
void TstBackupRestore::makeBackup()
{
    // These three must differ from the values in changeSettings, and must be set before the
    // backup, because the archive carries the settings as they are at that moment.
    RtvPreferences::setTimeUnits(QStringLiteral("Mins"));
    RtvPreferences::setIncludeLegend(true);
    RtvPreferences::setCompanyName(QStringLiteral("Acme Group"));
    m_dumpAtBackup = dump(m_source);
    // Two empty dumps would be equal, and every later comparison with this one would then prove
    // nothing.
    QVERIFY(!m_dumpAtBackup.isEmpty());
    m_backup = folder(QStringLiteral("backups")) + QStringLiteral("/week1.rvk");
    // A script without answers: the backup is expected to ask and say nothing, which the count of
    // shown dialogs confirms.
    ScopedMessageScript script;
    QVERIFY(TrackerDatabase::backup(m_backup));
    QCOMPARE(script->shown().size(), 0);
    QVERIFY(QFileInfo(m_backup).isFile());
}

// Each value is the opposite of makeBackup's. Afterwards TimeUnits "Mins" means that the archive's
// settings were imported, and "Hours" that they were not.
void TstBackupRestore::changeSettings()
{
    RtvPreferences::setTimeUnits(QStringLiteral("Hours"));
    RtvPreferences::setIncludeLegend(false);
    RtvPreferences::setCompanyName(QStringLiteral("Other"));
}

void TstBackupRestore::backupRestoresTheSameRowsAndSettings()
{
    makeBackup();
    changeSettings();
    const QString target = folder(QStringLiteral("restored"));
    const QString restored = target + QStringLiteral("/staff.mdb");

    // The first answer goes to the folder dialog, the second to the question whether to open the
    // database. The folder is empty, so no question about replacing a file comes between them.
    ScopedMessageScript script({target, QStringLiteral("yes")});
    BackupRestore(nullptr).RestoreBackup(m_backup);

    QCOMPARE(script->shown().size(), 2);
    QCOMPARE(script->shown().at(0).kind, QStringLiteral("Folder"));
    QCOMPARE(script->shown().at(0).title, FolderTitle);
    QCOMPARE(script->shown().at(1).text, OpenQuestion);
    QCOMPARE(script->shown().at(1).title, App);
    QCOMPARE(script->shown().at(1).style, vbQuestion | vbYesNo);

    // The archive's settings file is imported but not left in the folder, and no working file
    // remains beside the database.
    QCOMPARE(entriesOf(target), QStringList({QStringLiteral("staff.mdb")}));
    QCOMPARE(dump(restored), m_dumpAtBackup);
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Mins"));
    QCOMPARE(RtvPreferences::IncludeLegend(), true);
    QCOMPARE(RtvPreferences::CompanyName(), QStringLiteral("Acme Group"));
    // This machine's folder stays; the restored database is now the one open.
    QCOMPARE(RtvPreferences::AppPath(), QStringLiteral("/opt/qelm"));
    // The answer "yes" moves both the setting and the open connection from m_source to the
    // restored file.
    QCOMPARE(RtvPreferences::LastRtvDB(), restored);
    QVERIFY(TrackerDatabase::isOpenDatabase(restored));
    // Restoring reads the archive and leaves it in place, so it can be restored again.
    QVERIFY(QFileInfo(m_backup).isFile());
}

void TstBackupRestore::asksBeforeReplacingAFile()
{
    makeBackup();
    changeSettings();
    const QString target = folder(QStringLiteral("live"));
    const QString existing = target + QStringLiteral("/staff.mdb");
    {
        // The braces close this connection before the tracker opens the file; a second open
        // connection would make the restore refuse, as refusesADatabaseInUse shows.
        std::unique_ptr<Connection> c = makeStaffDatabase(existing);
        QVERIFY(c);
        // A row the backup does not have, so that the old and the restored contents give different
        // dumps.
        addCompany(*c, guid(9), QStringLiteral("Old Data"));
    }
    // The tracker works on it, and an import too, on the tracker's one
    // connection.
    TrackerDatabase::open(existing);
    const QString sync = m_dir->filePath(QStringLiteral("one.sync"));
    // A swipe of a staff member who does not exist: the import runs its full course on the
    // connection but stores no swipe. The quiet script takes the message about it.
    writeBytes(sync, "NOBODY,9580,08:00:00,1\r\n");
    {
        ScopedMessageScript quiet;
        SwipeImporter().ImportSwipeData(sync);
    }
    // The import used the tracker's connection and opened none of its own, so the tracker's is the
    // one the restore has to close.
    QVERIFY(!modRtvCore::hasOpenConnection());
    // Taken after the tracker's open and the import, so that anything these changed is not put
    // down to the restore.
    const QStringList before = dump(existing);
    const QString question =
        QStringLiteral("The folder %1 already holds a file named staff.mdb.\n\n"
                       "Do you want to replace it with the database from the backup?")
            .arg(QDir::toNativeSeparators(target));

    {
        // The refusal ends the restore: two dialogs in all, and no question about opening a
        // database.
        ScopedMessageScript script({target, QStringLiteral("no")});
        BackupRestore(nullptr).RestoreBackup(m_backup);
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->shown().at(1).text, question);
        QCOMPARE(script->shown().at(1).title, App);
        // No is the default button, so pressing Enter without reading keeps the existing file.
        QCOMPARE(script->shown().at(1).style, vbQuestion | vbYesNo | vbDefaultButton2);
    }
    // A refusal leaves everything as it was: the rows, the settings and the tracker's connection.
    // The settings must therefore not be imported before this question is answered.
    QCOMPARE(dump(existing), before);
    QCOMPARE(entriesOf(target), QStringList({QStringLiteral("staff.mdb")}));
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Hours"));
    QVERIFY(TrackerDatabase::isOpenDatabase(existing));

    {
        // Folder, replace, do not open. The folder dialog is not among texts(), so three answers
        // give two texts.
        ScopedMessageScript script({target, QStringLiteral("yes"), QStringLiteral("no")});
        BackupRestore(nullptr).RestoreBackup(m_backup);
        QCOMPARE(script->texts(), QStringList({question, OpenQuestion}));
    }
    QCOMPARE(dump(existing), m_dumpAtBackup);
    QCOMPARE(entriesOf(target), QStringList({QStringLiteral("staff.mdb")}));
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Mins"));
    // The file the tracker had open was replaced and not reopened.
    QVERIFY(!TrackerDatabase::isOpen());
    QVERIFY(!modRtvCore::hasOpenConnection());
    // Still set from when the tracker opened this file; answering "no" to opening closes the
    // connection but does not clear the setting.
    QCOMPARE(RtvPreferences::LastRtvDB(), existing);
}

void TstBackupRestore::staffDataStaysPrivate_data()
{
    // Where the backup and the restore go, and what the restore replaces.
    QTest::addColumn<bool>("sharedFolder"); // set-group-ID, as a group shares files
    QTest::addColumn<int>("replacedMode");  // 0: nothing replaced
    QTest::addColumn<int>("replacedGroup"); // -1: the user's own
    QTest::addColumn<int>("expectedMode");  // of the archive and the restored file
    QTest::addColumn<int>("expectedRestored");
    QTest::addRow("new file") << false << 0 << -1 << 0600 << 0600;
    QTest::addRow("over an owner-only file") << false << 0600 << -1 << 0600 << 0600;
    // The folder is not shared, so the archive is 0600, while the restored file takes the mode
    // 0640 and the group of the file it replaces.
    QTest::addRow("over a group's file") << false << 0640 << 65534 << 0600 << 0640;
    // With set-group-ID on the folder, the group may read and write: a new file comes out as 0660
    // instead of 0600, for the archive and the database alike.
    QTest::addRow("shared folder, new file") << true << 0 << -1 << 0660 << 0660;
}

void TstBackupRestore::staffDataStaysPrivate()
{
    QFETCH(bool, sharedFolder);
    QFETCH(int, replacedMode);
    QFETCH(int, replacedGroup);
    QFETCH(int, expectedMode);
    QFETCH(int, expectedRestored);
    // The usual umask, which left both readable by everyone.
    const mode_t umaskBefore = ::umask(022);
    // The umask belongs to the whole process, and a failing check returns from the middle of the
    // test; the guard puts it back on every way out.
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const QString backups = folder(QStringLiteral("backups"));
    const QString target = folder(QStringLiteral("restored"));
    for (const QString &place : {backups, target})
        QVERIFY(::chmod(QFile::encodeName(place).constData(), sharedFolder ? 02770 : 0700) == 0);
    // An archive of an earlier backup, written before backups were kept private.
    m_backup = backups + QStringLiteral("/week1.rvk");
    // The backup overwrites a file readable by everyone. Its mode must come out as 0600 or 0660,
    // so the old 0644 may not simply be kept.
    writeBytes(m_backup, "old");
    QVERIFY(::chmod(QFile::encodeName(m_backup).constData(), 0644) == 0);
    {
        ScopedMessageScript script;
        QVERIFY(TrackerDatabase::backup(m_backup));
    }
    QCOMPARE(test::fileMode(m_backup), expectedMode);

    const QString restored = target + QStringLiteral("/staff.mdb");
    // Grows with the row: target and "no" for a new file, target, "yes" and "no" when a file is
    // replaced. The count of dialogs is later checked against it.
    QStringList answers{target};
    if (replacedMode != 0) {
        writeBytes(restored, "older");
        QVERIFY(::chmod(QFile::encodeName(restored).constData(), mode_t(replacedMode)) == 0);
        // uid_t(-1) leaves the owner as it is. Giving a file to a group the process does not
        // belong to needs privilege, so this row depends on the tests running with it.
        if (replacedGroup >= 0)
            QVERIFY(
                ::chown(QFile::encodeName(restored).constData(), uid_t(-1), gid_t(replacedGroup))
                == 0);
        answers.append(QStringLiteral("yes"));
    }
    // Read back from the file before the restore, and compared only in the row that sets a group.
    const int groupBefore = test::fileGroup(restored);
    answers.append(QStringLiteral("no"));
    ScopedMessageScript script(answers);
    BackupRestore(nullptr).RestoreBackup(m_backup);
    QCOMPARE(script->shown().size(), answers.size());
    QCOMPARE(dump(restored), dump(m_source));
    QCOMPARE(test::fileMode(restored), expectedRestored);
    if (replacedGroup >= 0)
        QCOMPARE(test::fileGroup(restored), groupBefore);
}

void TstBackupRestore::refusesADatabaseInUse()
{
    makeBackup();
    const QString target = folder(QStringLiteral("busy"));
    const QString existing = target + QStringLiteral("/staff.mdb");
    // Stays open through the first restore and plays the other program that is using the database.
    std::unique_ptr<Connection> other = makeStaffDatabase(existing);
    QVERIFY(other);
    addCompany(*other, guid(9), QStringLiteral("Old Data"));
    const QStringList before = dump(existing);

    // More answers than a refused restore needs. Should the restore go on by mistake, it can run
    // to its end and reach the QFAIL.
    ScopedMessageScript script({target, QStringLiteral("yes"), QStringLiteral("yes")});
    try {
        BackupRestore(nullptr).RestoreBackup(m_backup);
        QFAIL("replaced a database another program has open");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), vberr::PermissionDenied);
        QCOMPARE(e.description(),
                 QStringLiteral("The database %1 is in use by another program, so the backup "
                                "was not restored. Close the programs that use it and restore "
                                "the backup again.")
                     .arg(QDir::toNativeSeparators(existing)));
    }
    QCOMPARE(dump(existing), before);

    // With the other connection closed, the same restore into the same folder succeeds, so the
    // refusal left nothing behind that blocks a second try.
    other.reset();
    ScopedMessageScript again({target, QStringLiteral("yes"), QStringLiteral("no")});
    BackupRestore(nullptr).RestoreBackup(m_backup);
    QCOMPARE(dump(existing), m_dumpAtBackup);
}

void TstBackupRestore::importsOnlyTheTrackersSettings()
{
    const QString parts = folder(QStringLiteral("parts"));
    QVERIFY(QFile::copy(m_source, parts + QStringLiteral("/qelm_kdl.mdb")));
    // Only Rotavo's Preferences under the current user, and its Printing subkey, may be imported.
    // The local machine's section comes last and gives TimeUnits "Hours", so if it were taken it
    // would overwrite "Secs" and the check would fail. AppPath and LastRtvDB stand in the right
    // section but describe another machine, so they must be passed over too.
    TextFile::write(
        parts + QStringLiteral("/RtvSettings.reg"),
        QStringLiteral(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Rotavo\\Preferences]\r\n"
            "\"TimeUnits\"=\"Secs\"\r\n"
            "\"AppPath\"=\"C:\\\\Program Files\\\\Rotavo\"\r\n"
            "\"LastRtvDB\"=\"C:\\\\Program Files\\\\Rotavo\\\\qelm_kdl.mdb\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Rotavo\\Preferences\\"
            "Printing]\r\n"
            "\"WatermarkText\"=\"DRAFT\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Cardola\\Preferences]\r\n"
            "\"LastDB\"=\"/tmp/elsewhere.mdb\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Rotavo\\Other]\r\n"
            "\"X\"=\"1\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Rotavo\\Preferences]\r\n"
            "\"TimeUnits\"=\"Hours\"\r\n"));
    const QString archive = m_dir->filePath(QStringLiteral("made.rvk"));
    makeArchive(archive, {parts + QStringLiteral("/qelm_kdl.mdb"),
                          parts + QStringLiteral("/RtvSettings.reg")});
    const QString target = folder(QStringLiteral("restored"));

    ScopedMessageScript script({target, QStringLiteral("no")});
    BackupRestore(nullptr).RestoreBackup(archive);

    QCOMPARE(script->texts(), QStringList({OpenQuestion}));
    QCOMPARE(entriesOf(target), QStringList({QStringLiteral("qelm_kdl.mdb")}));
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Secs"));
    // Comes from the Printing subkey, which shows that keys below Preferences are imported along
    // with it.
    QCOMPARE(RtvPreferences::WatermarkText(), QStringLiteral("DRAFT"));
    // GetSetting gives an empty string for a key that is not stored, so these two checks say that
    // nothing was written outside the tracker's own settings.
    QCOMPARE(GetSetting(QStringLiteral("Cardola"), Prefs, QStringLiteral("LastDB")), QString());
    QCOMPARE(GetSetting(App, QStringLiteral("Other"), QStringLiteral("X")), QString());
    QCOMPARE(RtvPreferences::AppPath(), QStringLiteral("/opt/qelm"));
    QCOMPARE(RtvPreferences::LastRtvDB(), m_source);
    // Not asked to open the restored one: the database in use stays open.
    QVERIFY(TrackerDatabase::isOpenDatabase(m_source));

    // A machine that named no database still names none.
    DeleteSetting(App, Prefs, QStringLiteral("LastRtvDB"));
    // A fresh folder, since the first one now holds qelm_kdl.mdb and would bring up the question
    // about replacing it.
    const QString second = folder(QStringLiteral("second"));
    ScopedMessageScript again({second, QStringLiteral("no")});
    BackupRestore(nullptr).RestoreBackup(archive);
    // Looks through the stored pairs themselves for the archive's path, besides asking the
    // accessor below.
    QCOMPARE(GetAllSettings(App, Prefs)
                 .contains({QStringLiteral("LastRtvDB"),
                            QStringLiteral("C:\\Program Files\\Rotavo\\qelm_kdl.mdb")}),
             false);
    QCOMPARE(RtvPreferences::LastRtvDB(), QString());
}

void TstBackupRestore::badArchivesChangeNothing_data()
{
    QTest::addColumn<QStringList>("members"); // files put in the archive; "junk": no zip
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text"); // %1 the archive; empty: not checked whole

    QTest::newRow("missing") << QStringList{QStringLiteral("missing")} << 53
                             << QStringLiteral("The backup file %1 was not found.");
    QTest::newRow("not a zip") << QStringList{QStringLiteral("junk")} << 321 << QString();
    QTest::newRow("no database")
        << QStringList{QStringLiteral("RtvSettings.reg")} << 321
        << QStringLiteral("The backup file %1 holds no staff database (.mdb), so nothing was "
                          "restored.");
    // The message names the databases in the order they were put in the archive.
    QTest::newRow("two databases")
        << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb"),
                       QStringLiteral("RtvSettings.reg")}
        << 321
        << QStringLiteral("The backup file %1 holds more than one staff database (a.mdb, "
                          "b.mdb), so nothing was restored.");
    // A small archive whose database inflates past the cap (1 MB here).
    QTest::newRow("database over the cap")
        << QStringList{QStringLiteral("big.mdb")} << 321 << QString();
}

void TstBackupRestore::badArchivesChangeNothing()
{
    QFETCH(QStringList, members);
    QFETCH(int, number);
    QFETCH(QString, text);
    makeBackup();
    changeSettings();
    const QString archive = m_dir->filePath(QStringLiteral("bad.rvk"));
    // "junk" and "missing" are markers, not file names: the first writes bytes that are no
    // archive, the second leaves the path without a file.
    if (members == QStringList{QStringLiteral("junk")}) {
        writeBytes(archive, "this is not a zip archive");
    } else if (members != QStringList{QStringLiteral("missing")}) {
        const QString parts = folder(QStringLiteral("parts"));
        QStringList files;
        for (const QString &name : members) {
            files.append(parts + QLatin1Char('/') + name);
            // 3 << 20 is 3,145,728 zero bytes, which pack into a small archive but unpack to 3 MB,
            // three times the cap set below.
            if (name == QLatin1String("big.mdb"))
                writeBytes(files.last(), QByteArray(3 << 20, '\0'));
            else if (name.endsWith(QLatin1String(".mdb")))
                QVERIFY(QFile::copy(m_source, files.last()));
            else
                TextFile::write(files.last(),
                                QStringLiteral("Windows Registry Editor Version 5.00\r\n"));
        }
        makeArchive(archive, files);
    }
    const QString target = folder(QStringLiteral("restored"));

    const bool overCap = members.contains(QStringLiteral("big.mdb"));
    // Lowers the cap to 1 MB, so that a 3 MB member is enough to pass it. The setting lies outside
    // what init clears, so the test has to remove it itself.
    if (overCap)
        SaveSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"),
                    QStringLiteral("MaxBackupMegabytes"), 1);
    // Says yes to whatever might follow the folder, so that a bad archive wrongly accepted would
    // be restored and opened rather than stopped by an answer.
    ScopedMessageScript script({target, QStringLiteral("yes"), QStringLiteral("yes")});
    try {
        BackupRestore(nullptr).RestoreBackup(archive);
        QFAIL("a bad archive was restored");
    } catch (const VbError &e) {
        // The cap is removed before the first check, because a failing check returns at once and
        // would leave the low cap to the tests that follow.
        if (overCap) {
            DeleteSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"));
            QVERIFY2(e.description().contains(QLatin1String("\"big.mdb\" holds 3 MB")),
                     qPrintable(e.description()));
        }
        QCOMPARE(e.number(), number);
        // Rows with a text are compared whole; for the others just the opening is fixed, as the
        // rest gives the reason the archive could not be read.
        if (!text.isEmpty())
            QCOMPARE(e.description(), text.arg(QDir::toNativeSeparators(archive)));
        else
            QVERIFY2(e.description().startsWith(
                         QStringLiteral("The backup file %1 could not be read, so nothing was "
                                        "restored:\n\n")
                             .arg(QDir::toNativeSeparators(archive))),
                     qPrintable(e.description()));
    }
    // Not even a partly unpacked database may remain in the chosen folder.
    QCOMPARE(entriesOf(target), QStringList());
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Hours"));
    QVERIFY(TrackerDatabase::isOpenDatabase(m_source));
    QCOMPARE(RtvPreferences::LastRtvDB(), m_source);
}

void TstBackupRestore::cancelledFolderChoice()
{
    makeBackup();
    changeSettings();
    ScopedMessageScript script({QStringLiteral("cancel")});
    BackupRestore(nullptr).RestoreBackup(m_backup);
    // Cancelling ends the restore quietly: no message, no exception and no further question.
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().at(0).kind, QStringLiteral("Folder"));
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Hours"));
    QVERIFY(TrackerDatabase::isOpenDatabase(m_source));
}

void TstBackupRestore::restoredDatabaseThatDoesNotOpen()
{
    const QString parts = folder(QStringLiteral("parts"));
    // 4096 bytes of "x" are no SQLite database. The restore does not look into the file, so the
    // failure comes when it is opened.
    writeBytes(parts + QStringLiteral("/old.mdb"), QByteArray(4096, 'x'));
    const QString archive = m_dir->filePath(QStringLiteral("old.rvk"));
    // No RtvSettings.reg is packed, which brings up the notice that the settings were left alone.
    makeArchive(archive, {parts + QStringLiteral("/old.mdb")});
    const QString target = folder(QStringLiteral("restored"));
    const QString restored = target + QStringLiteral("/old.mdb");

    ScopedMessageScript script({target, QStringLiteral("yes")});
    try {
        BackupRestore(nullptr).RestoreBackup(archive);
        QFAIL("opened a database that is none");
    } catch (const VbError &e) {
        QVERIFY2(e.description().startsWith(
                     QStringLiteral("The database was restored to %1 but could not be opened: ")
                         .arg(QDir::toNativeSeparators(restored))),
                 qPrintable(e.description()));
    }
    QCOMPARE(script->texts(),
             QStringList({QStringLiteral("The backup holds no settings (RtvSettings.reg); the "
                                         "settings were left as they are."),
                          OpenQuestion}));
    // A failed open does not take the restored file away: it stays, byte for byte as in the
    // archive.
    QCOMPARE(bytesOf(restored), QByteArray(4096, 'x'));
    // The setting goes on naming the old database, since the new one did not open.
    QCOMPARE(RtvPreferences::LastRtvDB(), m_source);
}

void TstBackupRestore::settingsFile()
{
    const QString file = m_dir->filePath(QStringLiteral("site.rvs"));
    // This and LastRtvDB are not in the file below, so they must come through the import
    // unchanged.
    RtvPreferences::setDecimalPlaces(QStringLiteral("2"));
    RtvPreferences::setLastRtvDB(QStringLiteral("/data/staff.mdb"));
    // The heading and the blank line hold no known key and are passed over. The last line for a
    // key wins, so TimeUnits goes from "Hours" to "Mins"; "timeunits" is not matched, as keys are
    // case-sensitive, or the result would be "Secs".
    TextFile::write(file, QStringLiteral("Rotavo Settings File\r\n"
                                         "TimeUnits=Hours\r\n"
                                         "TimeUnits=Mins\r\n"
                                         "timeunits=Secs\r\n"
                                         "CompanyName = Acme\r\n"
                                         "FirstRun=true\r\n"
                                         "WallpaperStretch=True\r\n"
                                         "AutoLoadLastRtvDB=\r\n"
                                         "CheckForUpdatesAtStartup=True\r\n"
                                         "NumberofBreaks=3\r\n"
                                         "OkayColor=7709461\r\n"
                                         "IncludeLegend=true\r\n"
                                         "IncludeStats=0\r\n"
                                         "ShowPreview=-1\r\n"
                                         "UseDefaultPrinter=FALSE\r\n"
                                         "WatermarkText=\r\n"
                                         "\r\n"));
    // Set to the opposite of what the file gives, so that False, False and an empty text
    // afterwards can only have come from the import.
    RtvPreferences::setIncludeStats(true);
    RtvPreferences::setWatermarkText(QStringLiteral("DRAFT"));
    RtvPreferences::setUseDefaultPrinter(true);

    BackupRestore(nullptr).ImportSettingsFromFile(file);

    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Mins"));
    // One character after the key is dropped, here the blank, so the equals sign ends up in the
    // value: "CompanyName = Acme" gives "= Acme".
    QCOMPARE(RtvPreferences::CompanyName(), QStringLiteral("= Acme"));
    // The line says true, yet "False" is stored: the file cannot bring the first run back.
    QCOMPARE(GetSetting(App, Prefs, QStringLiteral("FirstRun")), QStringLiteral("False"));
    QCOMPARE(RtvPreferences::WallpaperStretch(), true);
    // An empty value counts as False for this key and raises nothing, unlike IncludeLegend in the
    // error tests.
    QCOMPARE(RtvPreferences::AutoLoadLastRtvDB(), false);
    QCOMPARE(RtvPreferences::CheckForUpdatesAtStartUp(), true);
    QCOMPARE(RtvPreferences::NumberOfBreaks(), QStringLiteral("3"));
    QCOMPARE(RtvPreferences::OkayColor(), QStringLiteral("7709461"));
    QCOMPARE(RtvPreferences::IncludeLegend(), true);
    // Booleans may be numbers: 0 is False here and -1 is True for ShowPreview. The words are taken
    // in any case, as in "true" and "FALSE".
    QCOMPARE(RtvPreferences::IncludeStats(), false);
    QCOMPARE(RtvPreferences::ShowPreview(), true);
    QCOMPARE(RtvPreferences::UseDefaultPrinter(), false);
    QCOMPARE(RtvPreferences::WatermarkText(), QString());
    // Keys the file does not carry are left alone.
    QCOMPARE(RtvPreferences::DecimalPlaces(), QStringLiteral("2"));
    QCOMPARE(RtvPreferences::LastRtvDB(), QStringLiteral("/data/staff.mdb"));
}

void TstBackupRestore::settingsFileErrors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text"); // %1 the file

    QTest::newRow("not a Boolean")
        << QStringLiteral("IncludeLegend=yes") << 13
        << QStringLiteral("Line 2 of the settings file %1 gives IncludeLegend the value \"yes\", "
                          "which is not True or False; the settings of the lines before it "
                          "were imported.");
    QTest::newRow("empty Boolean")
        << QStringLiteral("IncludeLegend=") << 13
        << QStringLiteral("Line 2 of the settings file %1 gives IncludeLegend the value \"\", "
                          "which is not True or False; the settings of the lines before it "
                          "were imported.");
    // A value that would clear the screen and turn the text round is spelled
    // out where the message quotes it.
    QTest::newRow("escapes in a Boolean")
        << QStringLiteral("IncludeLegend=") + QChar(0x1b) + QStringLiteral("[2J") + QChar(0x202E)
        << 13
        << QStringLiteral("Line 2 of the settings file %1 gives IncludeLegend the value "
                          "\"\\x1b[2J\\u202e\", which is not True or False; the settings of the "
                          "lines before it were imported.");
    // A key with no equals sign has its own error number, apart from the one for a value of the
    // wrong kind.
    QTest::newRow("key alone") << QStringLiteral("FirstRun") << 5
                               << QStringLiteral("Line 2 of the settings file %1 holds the key "
                                                 "FirstRun without a value; the settings of the "
                                                 "lines before it were imported.");
}

void TstBackupRestore::settingsFileErrors()
{
    QFETCH(QString, line);
    QFETCH(int, number);
    QFETCH(QString, text);
    const QString file = m_dir->filePath(QStringLiteral("bad.rvs"));
    TextFile::write(file, QStringLiteral("TimeUnits=Secs\r\n") + line
                              + QStringLiteral("\r\nCompanyName=Late\r\n"));
    try {
        BackupRestore(nullptr).ImportSettingsFromFile(file);
        QFAIL("a bad line was taken");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), number);
        QCOMPARE(e.description(), text.arg(QDir::toNativeSeparators(file)));
    }
    // Lines are applied as they are read and not taken back: the first one holds, and CompanyName
    // after the bad line was not reached.
    QCOMPARE(RtvPreferences::TimeUnits(), QStringLiteral("Secs"));
    QCOMPARE(GetSetting(App, Prefs, QStringLiteral("CompanyName")), QString());

    // A settings file that does not exist raises as well, rather than importing nothing in
    // silence.
    QVERIFY_THROWS_EXCEPTION(VbError, BackupRestore(nullptr).ImportSettingsFromFile(
                                          m_dir->filePath(QStringLiteral("none.rvs"))));
}

void TstBackupRestore::updateProgressStrip()
{
    // Owns the other widgets through their parents. UpdateProgress is declared after it and so
    // destroyed before it, while the widgets it was given still exist.
    QWidget control;
    auto *tree = new QWidget(&control);
    auto *strip = new QWidget(&control);
    auto *bar = new ctlProgress(strip);
    // Hidden explicitly, so that showing the parent does not show the strip. The parent has to be
    // shown all the same, because isVisible is false for a child of a hidden window.
    strip->hide();
    control.show();
    UpdateProgress progress(bar, strip, tree);

    // The first and third numbers become the bar's Value and Max. Starting at 0 of 100 shows the
    // strip and locks the tree.
    progress.progress(0, 0, 100);
    QVERIFY(strip->isVisible());
    QVERIFY(!tree->isEnabled());
    QCOMPARE(tree->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(bar->Max(), 100);

    progress.progress(50, 0, 100);
    QVERIFY(strip->isVisible());
    QVERIFY(!tree->isEnabled());
    QCOMPARE(bar->Value(), 50);

    // Reaching the maximum ends the update: the strip goes and the tree gets its input and arrow
    // cursor back.
    progress.progress(100, 0, 100);
    QVERIFY(!strip->isVisible());
    QVERIFY(tree->isEnabled());
    QCOMPARE(tree->cursor().shape(), Qt::ArrowCursor);

    // With a maximum of 0 the value already equals it, yet this counts as a start and not as the
    // end, so the strip appears.
    progress.progress(0, 0, 0);
    QVERIFY(strip->isVisible());
}

QELM_TEST_MAIN(TstBackupRestore)
#include "tst_backuprestore.moc"
