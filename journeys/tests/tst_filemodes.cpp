// The tracker program run as a user runs it, under the umasks 000 and 077,
// in a folder of its own and in a set-group-ID folder a group shares:
// `Rotavo --create-default-database` makes the application folder and the
// staff database, `Rotavo <file>.sync` imports into it and writes its log.
// Every folder and file it makes has the mode the rule gives (0700 and 0600,
// 2770 and 0660 in the set-group folder), whatever the umask. A link then
// planted in the log's place is refused: the file it leads to stays as it
// was, the import still does its work, and standard error says why the log
// is not written.
//
// Then every path a program reads or writes in its folders, one by one: a
// symbolic link and a hard link planted there to a file outside, and the
// program's own road run (the programs themselves where they run unattended,
// else the component the program runs). The file outside keeps its bytes and
// its mode, nothing of it is read into what the program says or sends, and
// the program names the path wherever it could not do its work there or
// passed it over for the next free name.
#include "journey.h"
#include "sitefixture.h"
#include "testsupport.h"

#include "cardapp/clssecurity.h"
#include "monitor/swipelog.h"
#include "monitor/syncdownload.h"
#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "platform/printersurface.h"
#include "suite/core/vrnzipfiles.h"
#include "swipecore/modrtvcore.h"
#include "swipecore/swipequeue.h"
#include "syncer/diagnosticlog.h"
#include "syncer/servercertificate.h"
#include "tracker/core/backuparchive.h"
#include "tracker/core/rtvpreferences.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelm;
using namespace qelm::journeys;

namespace {

struct Run
{
    int exitCode = -1;
    QString said;
};

// The program with the umask, on the application folder home; settings of
// its own when config is given.
Run runUnder(int umask, const QString &home, const QStringList &arguments,
             const QString &program = QStringLiteral("Rotavo"), const QString &config = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_HOME"), home);
    if (!config.isEmpty()) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    }
    process.setProcessEnvironment(env);
    process.start(
        QStringLiteral("/bin/sh"),
        QStringList{
            QStringLiteral("-c"),
            QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(umask, 3, 8, QLatin1Char('0')),
            suiteProgram(program)}
            + arguments);
    Run run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

// What one row of the table works in.
struct Place
{
    QString root;    // holds the shared folder, the outside file and the settings
    QString home;    // the application folder
    QString config;  // the programs' settings
    QString planted; // where the link stands
    int umask = 0;
};

// The swipes a file outside holds, in sync form: read through a link they
// would be sent or stored as the site's.
const QByteArray outsideBytes =
    "QELM_SYNC_FILE\r\n###########\r\nOUTSIDE-CARD,17000,08:00:00,1\r\n";

QString syncFileWith(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    test::writeBytes(path, "QELM_SYNC_FILE\r\n###########\r\nCARD-NOBODY,17000,08:00:00,1\r\n");
    return path;
}

// What an in-process road said: the error it raised and the lines of the
// program log (Logs/<this program>.log).
QString loggedAnd(const QString &raised)
{
    return raised + QLatin1Char('\n') + QString::fromUtf8(test::fileBytes(programLogPath()));
}

// `FennixClient --sync-now` on the application folder, with a sync file of
// its own there when ownFile. With no shared secret set it stops at the
// first file it would send, and says so in its log.
QString syncNow(const Place &p, bool ownFile = true)
{
    if (ownFile)
        syncFileWith(p.home, QStringLiteral("20240105-1.sync"));
    return runUnder(p.umask, p.home, {QStringLiteral("--sync-now")}, QStringLiteral("FennixClient"),
                    p.config)
        .said;
}

QString raisedBy(const std::function<void()> &road)
{
    try {
        road();
    } catch (const VbError &e) {
        return e.text();
    }
    return QString();
}

// The door's road on the application folder, with no database: what its
// window and Logs/Glimmet.log are told (SwipeQueue's notes).
QString doorSays(const Place &p, const std::function<void(SwipeQueue &)> &road)
{
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(p.home);
    SwipeQueue queue;
    QSignalSpy noted(&queue, &SwipeQueue::noted);
    road(queue);
    queue.stop();
    modRtvCore::closeAll();
    QStringList said;
    for (const QList<QVariant> &note : std::as_const(noted))
        said << note.first().toString();
    return said.join(QLatin1Char('\n'));
}

enum class Named { Always, Never };

// One path a program reads or writes, and its road.
struct Road
{
    const char *name;
    // The path of the planted link, from the place (the application folder
    // is made by then).
    std::function<QString(const Place &)> path;
    // Runs the road and answers what the program said (standard error, its
    // log, the error its component raised).
    std::function<QString(const Place &)> run;
    // Where the road cannot do its work through the link, or passes over it
    // to the next free name, it names the path; one that replaces a file the
    // user named never follows what stands there.
    Named named;
    // A further check of what the road made; empty when it is right.
    std::function<QString(const Place &)> made = [](const Place &) { return QString(); };
};

const QList<Road> &roads()
{
    static const QList<Road> list{
        {"Rotavo log", [](const Place &p) { return p.home + QStringLiteral("/Logs/Rotavo.log"); },
         [](const Place &p) {
             const QString sync = syncFileWith(p.root, QStringLiteral("door.sync"));
             return runUnder(p.umask, p.home, {sync}, QStringLiteral("Rotavo"), p.config).said;
         },
         Named::Always},
        {"FennixClient sent-files log",
         [](const Place &p) { return p.home + QStringLiteral("/Fennix.log"); },
         [](const Place &p) { return syncNow(p); }, Named::Always},
        {"FennixClient progress",
         [](const Place &p) { return p.home + QStringLiteral("/Fennix.progress"); },
         [](const Place &p) { return syncNow(p); }, Named::Always},
        {"FennixClient sync file",
         [](const Place &p) { return p.home + QStringLiteral("/20240105-1.sync"); },
         [](const Place &p) { return syncNow(p, false); }, Named::Always},
        {"FennixClient log",
         [](const Place &p) {
             return p.home + QStringLiteral("/Logs/Swipe Data Synchroniser.log");
         },
         [](const Place &p) { return syncNow(p); }, Named::Always},
        {"Glimmet lock",
         [](const Place &p) { return p.home + QStringLiteral("/UnstoredSwipes.lock"); },
         [](const Place &p) {
             // A symbolic link goes as a link and the door starts; a door
             // that starts is not waited for here, so that one is claimed by
             // the door's own queue.
             if (QFileInfo(p.planted).isSymLink()) {
                 return doorSays(p, [](SwipeQueue &queue) {
                     QString why;
                     if (!queue.claim(&why))
                         QFAIL(qPrintable(why));
                 });
             }
             return runUnder(p.umask, p.home, {}, QStringLiteral("Glimmet"), p.config).said;
         },
         Named::Always,
         [](const Place &p) {
             // Refused (a hard link, named) or replaced by the door's own.
             const QFileInfo lock(p.planted);
             return lock.isSymLink() ? QStringLiteral("the link is still there") : QString();
         }},
        {"Glimmet saved swipe log",
         [](const Place &p) { return p.home + QStringLiteral("/Logs/Door.log"); },
         [](const Place &p) {
             return raisedBy(
                 [&] { glimmet::SwipeLog::WriteSwipeLog(p.planted, {QStringLiteral("a swipe")}); });
         },
         Named::Always},
        {"Glimmet sync file",
         [](const Place &p) { return p.home + QStringLiteral("/20240105-1.sync"); },
         [](const Place &p) {
             return doorSays(p, [](SwipeQueue &queue) {
                 queue.submit(QStringLiteral("CARD-NOBODY"), 1,
                              QDateTime(QDate(2024, 1, 5), QTime(8, 0)));
             });
         },
         Named::Always,
         [](const Place &p) {
             const QString made = p.home + QStringLiteral("/20240105-2.sync");
             return test::fileMode(made) == int(privateFileMode(p.home))
                        ? QString()
                        : QStringLiteral("the door's file is not 20240105-2.sync of its mode");
         }},
        {"Glimmet time recorder's download",
         [](const Place &p) { return p.home + QStringLiteral("/20240105-083000.sync"); },
         [](const Place &p) {
             const ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(8, 30)));
             const QString download = syncFileWith(p.root, QStringLiteral("download.sync"));
             QString linksPassed;
             const QString raised = raisedBy(
                 [&] { glimmet::SyncDownload::copyToFolder(download, p.home, &linksPassed); });
             return raised + QLatin1Char('\n') + linksPassed;
         },
         Named::Always,
         [](const Place &p) {
             const QString made = p.home + QStringLiteral("/20240105-083000-2.sync");
             return test::fileBytes(made).contains("CARD-NOBODY")
                            && test::fileMode(made) == int(privateFileMode(p.home))
                        ? QString()
                        : QStringLiteral("the download is not the next name's, of its mode");
         }},
        {"FennixServer certificate",
         [](const Place &p) { return p.home + QStringLiteral("/Fennix/server.crt"); },
         [](const Place &) {
             return raisedBy([] { fennix::ServerCertificate::load(QString(), QString()); });
         },
         Named::Always},
        {"FennixServer key",
         [](const Place &p) { return p.home + QStringLiteral("/Fennix/server.key"); },
         [](const Place &) {
             return raisedBy([] { fennix::ServerCertificate::load(QString(), QString()); });
         },
         Named::Always},
        {"FennixServer diagnostics log",
         [](const Place &p) { return p.home + QStringLiteral("/SyncServerLogs/050120240830.log"); },
         [](const Place &) {
             const ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(8, 30)));
             fennix::DiagnosticLog log;
             log.WriteLine(QStringLiteral("Application Closing"));
             return raisedBy([&] { log.SaveLog(); });
         },
         Named::Always},
        {"Cardola login store",
         [](const Place &p) { return p.home + QStringLiteral("/KdlSystem.kds"); },
         [](const Place &) {
             cardapp::clsSecurity security;
             security.UsingSecurity = true;
             QString stored;
             const QString raised = raisedBy([&] {
                 security.EncryptSecurityString();
                 security.DecryptSecurityString(stored);
             });
             return loggedAnd(raised);
         },
         Named::Always},
        {"Cardola login key",
         [](const Place &p) { return p.home + QStringLiteral("/KdlSystem.key"); },
         [](const Place &) {
             cardapp::clsSecurity security;
             security.UsingSecurity = true;
             return raisedBy([&] { security.EncryptSecurityString(); });
         },
         Named::Always},
        {"Rotavo settings export",
         [](const Place &p) { return p.home + QStringLiteral("/RtvSettings.reg"); },
         [](const Place &) {
             QString file;
             modGeneral::ExportPreferences(file);
             return loggedAnd(QString());
         },
         Named::Always},
        {"PDF folder output",
         [](const Place &p) { return p.home + QStringLiteral("/PDF/Time Sheet-1.pdf"); },
         [](const Place &p) {
             const test::ScopedEnvironment pdf("QELM_PRINT_PDF",
                                               QFile::encodeName(p.home + QStringLiteral("/PDF")));
             auto surface = PrinterSurface::currentPrinter(QStringLiteral("Time Sheet"));
             surface->printText(QStringLiteral("Week 1"));
             return loggedAnd(surface->endDoc() ? QString() : surface->errorString());
         },
         Named::Always,
         [](const Place &p) {
             // The user's document: the mode the umask leaves, never wider.
             const QString made = p.home + QStringLiteral("/PDF/Time Sheet-2.pdf");
             return test::fileBytes(made).startsWith("%PDF")
                            && test::fileMode(made) == (0666 & ~p.umask)
                        ? QString()
                        : QStringLiteral("the time sheet is not the next name's PDF, of the "
                                         "umask's mode (%1)")
                              .arg(test::fileMode(made), 0, 8);
         }},
        {"PDF chosen file", [](const Place &p) { return p.home + QStringLiteral("/Payroll.pdf"); },
         [](const Place &p) {
             auto surface = PrinterSurface::forPdfFile(p.planted, QStringLiteral("Payroll"));
             surface->printText(QStringLiteral("Week 1"));
             return surface->endDoc() ? QString() : surface->errorString();
         },
         Named::Never,
         [](const Place &p) {
             // The link is replaced by the payroll, never written through.
             return !QFileInfo(p.planted).isSymLink()
                            && test::fileBytes(p.planted).startsWith("%PDF")
                            && test::fileMode(p.planted) == (0666 & ~p.umask)
                        ? QString()
                        : QStringLiteral("the payroll did not take the link's place with the "
                                         "umask's mode");
         }},
        {"Backup archive's working file",
         [](const Place &p) {
             return p.home + QStringLiteral("/.week1.rvk.") + processTag()
                    + QStringLiteral(".qelm-zip");
         },
         [](const Place &p) {
             const QString database = syncFileWith(p.root, QStringLiteral("qelm_kdl.mdb"));
             VrnZipFiles zip;
             zip.setZipFileName(p.home + QStringLiteral("/week1.rvk"));
             zip.setPrivateArchive(true);
             zip.setRootDirectory(p.root);
             zip.AddFile(database);
             const qint32 made = zip.MakeZipFile();
             return made == 0 ? QString() : zip.GetLastMessage();
         },
         Named::Never,
         [](const Place &p) {
             const QString archive = p.home + QStringLiteral("/week1.rvk");
             return test::fileBytes(archive).startsWith("PK")
                            && test::fileMode(archive) == int(privateFileMode(p.home))
                        ? QString()
                        : QStringLiteral("the backup is not made, of the folder's mode");
         }},
    };
    return list;
}

} // namespace

class tst_FileModes : public QObject
{
    Q_OBJECT

private slots:
    void trackerUnderEachUmask_data();
    void trackerUnderEachUmask();
    void linksAtEveryPath_data();
    void linksAtEveryPath();
};

void tst_FileModes::trackerUnderEachUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("setGroup");
    for (const int mask : {0000, 0077}) {
        const QByteArray name = "umask " + QByteArray::number(mask, 8).rightJustified(3, '0');
        QTest::newRow(name + ", own folder") << mask << false;
        QTest::newRow(name + ", set-group folder") << mask << true;
    }
}

void tst_FileModes::trackerUnderEachUmask()
{
    QFETCH(int, umask);
    QFETCH(bool, setGroup);
    const int folderMode = setGroup ? 02770 : 0700;
    const int fileMode = setGroup ? 0660 : 0600;
    Journey journey;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), setGroup ? 02770 : 0700), 0);
    const QString home = shared + QStringLiteral("/Qelm");

    journey.step(QStringLiteral("Rotavo --create-default-database"));
    Run run = runUnder(umask, home, {QStringLiteral("--create-default-database")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.said));
    const QString database = home + QStringLiteral("/qelm_kdl.mdb");
    QVERIFY2(QFileInfo::exists(database), qPrintable(run.said));

    journey.step(QStringLiteral("Rotavo <file>.sync: an unknown card, said in the log"));
    const QString sync = dir.filePath(QStringLiteral("door.sync"));
    test::writeBytes(sync, "QELM_SYNC_FILE\r\n###########\r\nCARD-NOBODY,17000,08:00:00,1\r\n");
    run = runUnder(umask, home, {sync});
    const int imported = run.exitCode;
    QVERIFY2(imported == 1 || imported == 3, qPrintable(run.said));
    const QString log = home + QStringLiteral("/Logs/Rotavo.log");
    QVERIFY2(test::fileBytes(log).contains("CARD-NOBODY"), qPrintable(run.said));

    journey.step(QStringLiteral("The modes of what it made"));
    QCOMPARE(test::fileMode(home), folderMode);
    QCOMPARE(test::fileMode(home + QStringLiteral("/Logs")), folderMode);
    QCOMPARE(test::fileMode(database), fileMode);
    QCOMPARE(test::fileMode(log), fileMode);
    for (const QString &name : QDir(home).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(test::fileMode(home + QLatin1Char('/') + name) == fileMode, qPrintable(name));

    journey.step(QStringLiteral("A link in the log's place: refused, the import done"));
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    test::writeBytes(outside, "kept\n");
    QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner
                                               | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::remove(log));
    QVERIFY(QFile::link(outside, log));
    run = runUnder(umask, home, {sync});
    QCOMPARE(run.exitCode, imported);
    QVERIFY2(run.said.contains(QStringLiteral("The log %1 is not written: a symbolic link stands "
                                              "in its place.")
                                   .arg(log)),
             qPrintable(run.said));
    QVERIFY2(run.said.contains(QStringLiteral("CARD-NOBODY")), qPrintable(run.said));
    QCOMPARE(test::fileBytes(outside), QByteArray("kept\n"));
    QCOMPARE(test::fileMode(outside), 0644);
}

void tst_FileModes::linksAtEveryPath_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("setGroup");
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("hard");
    for (const int mask : {0000, 0077}) {
        for (const bool setGroup : {false, true}) {
            for (qsizetype r = 0; r < roads().size(); ++r) {
                for (const bool hard : {false, true}) {
                    const QByteArray name =
                        "umask " + QByteArray::number(mask, 8).rightJustified(3, '0')
                        + (setGroup ? ", set-group folder, " : ", own folder, ")
                        + roads().at(r).name + (hard ? ", hard link" : ", symbolic link");
                    QTest::newRow(name.constData()) << mask << setGroup << int(r) << hard;
                }
            }
        }
    }
}

void tst_FileModes::linksAtEveryPath()
{
    QFETCH(int, umask);
    QFETCH(bool, setGroup);
    QFETCH(int, road);
    QFETCH(bool, hard);
    const Road &r = roads().at(road);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Place place;
    place.root = dir.path();
    place.umask = umask;
    place.config = dir.filePath(QStringLiteral("config"));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), setGroup ? 02770 : 0700), 0);
    place.home = shared + QStringLiteral("/Qelm");
    const test::ScopedEnvironment home("QELM_HOME", QFile::encodeName(place.home));
    const test::ScopedEnvironment config("XDG_CONFIG_HOME", QFile::encodeName(place.config));
    const test::ScopedEnvironment unattended("QELM_UNATTENDED", "1");
    const test::ScopedUmask mask(umask);
    QCOMPARE(appFolder(), place.home);

    // The file outside, readable by all: its bytes and mode must stay.
    const QString outside = dir.filePath(QStringLiteral("outside/private.sync"));
    QVERIFY(QDir().mkpath(QFileInfo(outside).absolutePath()));
    test::writeBytes(outside, outsideBytes);
    QCOMPARE(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    place.planted = r.path(place);
    QVERIFY(QDir().mkpath(QFileInfo(place.planted).absolutePath()));
    if (hard)
        QCOMPARE(::link(QFile::encodeName(outside).constData(),
                        QFile::encodeName(place.planted).constData()),
                 0);
    else
        QVERIFY(QFile::link(outside, place.planted));

    const QString said = r.run(place);

    QCOMPARE(test::fileBytes(outside), outsideBytes);
    QCOMPARE(test::fileMode(outside), 0644);
    // Nothing of it reached a message, a log or a peer.
    QVERIFY2(!said.contains(QStringLiteral("OUTSIDE-CARD")), qPrintable(said));
    if (r.named == Named::Always)
        QVERIFY2(said.contains(shownText(QDir::toNativeSeparators(place.planted))),
                 qPrintable(said));
    const QString made = r.made(place);
    QVERIFY2(made.isEmpty(), qPrintable(made + QStringLiteral(" | ") + said));
}

QELM_TEST_MAIN(tst_FileModes)
#include "tst_filemodes.moc"
