/*
 * Drives the tracker's backup from end to end on a fresh database in a temporary folder. The
 * backup writes an .rvk archive holding the database and a settings file, and the tests unzip it,
 * open the copy and compare it row by row with the live one. The shared data object decides which
 * database is backed up, so tests switch or close its connection to provoke failures. Message
 * boxes go to a scripted service, whose recorded texts are checked. The separate settings export
 * is tested for where it writes and how it reports failure.
 */
#include "fixture.h"

#include "backuparchive.h"
#include "rtvpreferences.h"
#include "trackerstate.h"
#include "vrnunzipfiles.h"

#include "platform/core/appfolder.h"
#include "platform/core/regfile.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/zipreader.h"

#include <QDir>
#include <QSqlRecord>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include <QThread>

#include <atomic>
#include <memory>

using namespace qelm;
namespace mg = qelm::modGeneral;

namespace {

// Every row of every table, in a stable order, as text.
QStringList allRows(db::Connection &c)
{
    // A SELECT without ORDER BY promises no row order, so the lines are sorted within each table.
    // Two databases with equal rows stored in a different order then give equal lists.
    QStringList rows;
    for (const QString &table : c.tables()) {
        QSqlQuery q = c.query(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList lines;
        while (q.next()) {
            QStringList values;
            // Null gets a text of its own, otherwise a copy that turned Null into an empty string
            // would compare equal.
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i).isNull() ? QStringLiteral("<null>")
                                                  : q.value(i).toString());
            lines.append(table + QLatin1Char('|') + values.join(QLatin1Char('|')));
        }
        lines.sort();
        rows += lines;
    }
    return rows;
}

// Keeps adding committed rows on its own connection until told to stop.
class Writer : public QThread
{
public:
    explicit Writer(QString connectionText) : m_text(std::move(connectionText)) {}
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::atomic<bool> started{false};
    QString failure;

protected:
    // The connection is opened here and not in the constructor, because a Qt SQL connection may
    // only be used from the thread that created it.
    void run() override
    {
        try {
            std::unique_ptr<db::Connection> c(db::Connection::open(m_text));
            while (!stop) {
                c->execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, "
                                          "DataValue, Description) VALUES (99, ?, 'load')"),
                           {written.load()});
                // Counted only after the insert has returned, so the table never holds fewer load
                // rows than this says. The flag started follows the first row, so whoever waits
                // for it finds a count of at least 1.
                ++written;
                started = true;
            }
        } catch (const VbError &e) {
            // An exception must not leave run(), as that would end the whole test program. The
            // text is kept for the test to read after wait().
            failure = e.text();
        }
    }

private:
    QString m_text;
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void archiveNames_data();
    void archiveNames();
    void backupWhileAnotherConnectionWrites();
    void backupFailures();
    void exportPreferences();

private:
    // Replaced before each test, which deletes the former folder, so file names can be reused
    // between tests without meeting leftovers.
    QScopedPointer<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestBackup::init()
{
    m_dir.reset(new QTemporaryDir);
    // Saved preferences live outside the temporary folder and would otherwise carry over from one
    // test to the next.
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
    fixture::open(path(QStringLiteral("qelm_kdl.mdb")));
}

void TestBackup::cleanup()
{
    // Reset here and not in the test that sets it, since a failed check returns from the test
    // early.
    setDevelopmentMode(false);
    clsData::shared().RtvDataConnection()->close();
}

void TestBackup::archiveNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("archive");
    QTest::newRow("zip") << "/b/week1.zip"
                         << "/b/week1.rvk";
    // Only the ending of the file name may change, not a .zip inside a folder name.
    QTest::newRow("folder with .zip") << "/b/old.zip.files/week1.zip"
                                      << "/b/old.zip.files/week1.rvk";
    // The suffix is matched without regard to case, and the new one is in lower case.
    QTest::newRow("upper case") << "/b/WEEK1.ZIP"
                                << "/b/WEEK1.rvk";
    QTest::newRow("rvk already") << "/b/week1.rvk"
                                 << "/b/week1.rvk";
    QTest::newRow("no suffix") << "/b.zip/week1"
                               << "/b.zip/week1.rvk";
}

void TestBackup::archiveNames()
{
    QFETCH(QString, given);
    QFETCH(QString, archive);
    QCOMPARE(mg::backupArchiveName(given), archive);
}

void TestBackup::backupWhileAnotherConnectionWrites()
{
    // The apostrophe and the ampersand have to survive the trip through the settings file, which
    // is read back at the end of this test.
    RtvPreferences::setCompanyName(QStringLiteral("O'Neill & Sons"));
    RtvPreferences::setShowPreview(true);
    const QString text = clsData::shared().RtvDataConnectionString();

    // A transaction open during the backup, and never committed, is not in the copy.
    {
        std::unique_ptr<db::Connection> pending(db::Connection::open(text));
        pending->beginTransaction();
        pending->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName) "
                                        "VALUES ('uncommitted', 'X')"));
        ScopedMessageScript script;
        QVERIFY(mg::BackupDatabase(path("pending.zip")));
        // Rolled back only after the backup, so the transaction is open the whole time it runs. It
        // must also end before the writer starts, as SQLite allows one writing transaction at a
        // time.
        pending->rollback();
        VrnUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(path("pending.rvk"), path("pending")), 0);
        std::unique_ptr<db::Connection> copy(
            db::Connection::open(db::ConnectionString::forSetting(path("pending/qelm_kdl.mdb"))));
        // The pending company would make this 4.
        QCOMPARE(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 3);
    }

    Writer writer(text);
    writer.start();
    QTRY_VERIFY(writer.started);
    // The lower bound for the copy: these rows were committed before the backup began, so it must
    // hold them all.
    const int before = writer.written;

    QDir().mkpath(path("backups/old.zip.d"));
    {
        QFile earlier(path("backups/old.zip.d/week1.zip"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("someone else's file");
    }
    ScopedMessageScript script;
    QVERIFY(mg::BackupDatabase(path("backups/old.zip.d/week1.zip")));
    writer.stop = true;
    // The writer finishes the insert it is in. Only after this wait are its failure text and its
    // final count settled.
    writer.wait();
    QCOMPARE(writer.failure, QString());
    QCOMPARE(script->shown().size(), 0);

    QVERIFY(QFile::exists(path("backups/old.zip.d/week1.rvk")));
    // Only the suffix changed; an unrelated .zip of that name is left alone.
    QVERIFY(QDir(path("backups/old.zip.d")).exists());
    QFile other(path("backups/old.zip.d/week1.zip"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("someone else's file"));
    {
        ZipReader reader(path("backups/old.zip.d/week1.rvk"));
        QStringList names;
        for (const ZipEntry &e : reader.entries())
            names.append(e.name);
        QCOMPARE(names, QStringList({"qelm_kdl.mdb", "RtvSettings.reg"}));
    }

    // Restore as the restore does: flat, by file name.
    VrnUnzipFiles unzip;
    unzip.setHonorDirectories(false);
    QCOMPARE(unzip.Unzip(path("backups/old.zip.d/week1.rvk"), path("restored")), 0);
    std::unique_ptr<db::Connection> restored(
        db::Connection::open(db::ConnectionString::forSetting(path("restored/qelm_kdl.mdb"))));
    QCOMPARE(restored->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    const int copied = restored
                           ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLookupDataTable "
                                                   "WHERE TableNumber = 99"))
                           .toInt();
    // Rows committed during the backup may or may not be in the copy. With 5 rows before and 40 at
    // the end, any count from 5 to 40 is right.
    QVERIFY2(
        copied >= before && copied <= writer.written,
        qPrintable(
            QStringLiteral("%1 not in %2..%3").arg(copied).arg(before).arg(writer.written.load())));
    // Apart from the load rows, the restored database holds exactly the live rows.
    std::unique_ptr<db::Connection> live(db::Connection::open(text));
    // Removed on both sides, because the writer may have gone on after the copy was taken and the
    // counts may rightly differ.
    live->execute(QStringLiteral("DELETE FROM tblLookupDataTable WHERE TableNumber = 99"));
    restored->execute(QStringLiteral("DELETE FROM tblLookupDataTable WHERE TableNumber = 99"));
    QCOMPARE(allRows(*restored), allRows(*live));
    // Two empty databases would also compare equal, so one known row is looked up by name.
    QCOMPARE(restored
                 ->scalar(QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserID = ?"),
                          {fixture::Mary})
                 .toString(),
             QStringLiteral("Mary O'Neill"));

    // The settings file brings the settings back.
    const QString reg = TextFile::read(path("restored/RtvSettings.reg"));
    QVERIFY(reg.contains(QLatin1String("[HKEY_CURRENT_USER\\Software\\VB and VBA Program "
                                       "Settings\\Rotavo\\Preferences\\Printing]")));
    // Both settings are moved off their saved values first, so the checks below can only pass if
    // the import restores them.
    RtvPreferences::setCompanyName(QStringLiteral("Changed"));
    RtvPreferences::setShowPreview(false);
    RegFile::importSettings(path("restored/RtvSettings.reg"), QStringLiteral("Rotavo"),
                            QStringLiteral("Preferences"));
    QCOMPARE(RtvPreferences::CompanyName(), QStringLiteral("O'Neill & Sons"));
    QCOMPARE(RtvPreferences::ShowPreview(), true);
}

void TestBackup::backupFailures()
{
    // The archive cannot be written: said so, and no archive.
    {
        ScopedMessageScript script;
        QVERIFY(!mg::BackupDatabase(path("no/such/folder/week1.zip")));
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->lastText().startsWith(QStringLiteral("Backup Failed\n\n")));
        // The heading and its two line breaks are 15 characters, so a longer text means that a
        // reason follows.
        QVERIFY(script->lastText().size() > 15);
        QVERIFY(!QFile::exists(path("no/such/folder/week1.rvk")));
    }
    // An earlier backup stays whole when a new one fails.
    QVERIFY(mg::BackupDatabase(path("week2.zip")));
    // An unreadable file gives an empty array, which the next check rejects. Otherwise the later
    // comparison could pass on two empty results.
    const QByteArray earlier = [&] {
        QFile f(path("week2.rvk"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!earlier.isEmpty());
    // The tracker's connection closed and its file gone: the copy's own
    // connection cannot open it.
    clsData::shared().RtvDataConnection()->close();
    QFile::remove(path("qelm_kdl.mdb"));
    // SQLite may keep committed pages in the -wal file beside the database, so the side files go
    // too. The connection is closed first to release all three.
    QFile::remove(path("qelm_kdl.mdb-wal"));
    QFile::remove(path("qelm_kdl.mdb-shm"));
    {
        ScopedMessageScript script;
        QVERIFY(!mg::BackupDatabase(path("week2.zip")));
        QVERIFY(script->lastText().startsWith(QStringLiteral("Backup Failed\n\n3024 - ")));
    }
    QFile f(path("week2.rvk"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);

    // No database at all.
    clsData::shared().RtvDataConnection()->close();
    // An empty connection string throws and leaves no database open, which is the state the next
    // backup has to report.
    QVERIFY_THROWS_EXCEPTION(VbError, clsData::shared().setRtvDataConnectionString(QString()));
    ScopedMessageScript script;
    QVERIFY(!mg::BackupDatabase(path("week3.zip")));
    QCOMPARE(script->lastText(), QStringLiteral("Backup Failed\n\nNo database is open."));
    // A server database is the server's to back up.
    clsData::shared().RtvDataConnection()->adopt(nullptr);
    clsData::shared().setRtvDataConnection(nullptr);
    try {
        // No server is there to answer, so a throw is accepted. The refusal below depends on the
        // kind of database named, not on a live connection.
        clsData::shared().setRtvDataConnectionString(
            QStringLiteral("Provider=PostgreSQL;Host=/nonexistent;Database=staff"));
    } catch (const VbError &) {
    }
    QVERIFY(!mg::BackupDatabase(path("week4.zip")));
    QVERIFY(script->lastText().startsWith(QStringLiteral("Backup Failed\n\nA PostgreSQL")));
}

void TestBackup::exportPreferences()
{
    RtvPreferences::setWatermarkText(QStringLiteral("Draft"));
    QDir().mkpath(path("db"));
    // Only the folder of this path matters: x.mdb is never created, yet the export lands beside
    // it.
    RtvPreferences::setLastRtvDB(path("db/x.mdb"));
    QFile old(path("db/RtvSettings.reg"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer than nothing");
    old.close();
    QString name;
    // The name works both ways: passed in empty, it is filled with the path chosen; passed in set,
    // as further down, it is where the file goes.
    QVERIFY(mg::ExportPreferences(name));
    QCOMPARE(name, path("db/RtvSettings.reg"));
    const QString text = TextFile::read(name);
    QVERIFY(text.startsWith(QLatin1String("Windows Registry Editor Version 5.00")));
    QVERIFY(text.contains(QLatin1String("\"WatermarkText\"=\"Draft\"")));
    // The export replaces the file and does not append to it.
    QVERIFY(!text.contains(QLatin1String("old content")));

    RtvPreferences::setLastRtvDB(QString());
    // Cleared because the first export filled it, and a name already set would be used as given.
    name.clear();
    QVERIFY(mg::ExportPreferences(name));
    QCOMPARE(name, appFolder() + QStringLiteral("/RtvSettings.reg"));
    QVERIFY(QFile::exists(name));

    // Failures answer False, with a box in development mode only.
    QString bad = path("missing/folder/RtvSettings.reg");
    ScopedMessageScript script;
    QVERIFY(!mg::ExportPreferences(bad));
    QCOMPARE(script->shown().size(), 0);
    setDevelopmentMode(true);
    QVERIFY(!mg::ExportPreferences(bad));
    // The same script records both attempts, so a count of 1 means the first stayed silent and
    // only the second showed a box.
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("76 - ")));
}

QELM_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
