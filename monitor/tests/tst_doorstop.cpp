// The door stopped as a service manager stops it (TERM), as Ctrl+C does
// (INT) or as a closed terminal does (HUP): Glimmet as a process of its
// own, unattended, its folder on a full disk (a file system of the test's
// own with no room left; its Logs on one with room), reading a card reader
// on a pseudo-terminal while the database refuses or cannot be reached. It
// ends as closing its window does: the waiting swipes are offered to the
// database once more, those left are named on standard error and in the
// logs, and it exits with 0.

#include "monitor/frmmain.h"

#include "doorprocess.h"
#include "platform/core/connection.h"
#include "platform/core/settings.h"
#include "platform/trayicon.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>
#include "testmain.h"

#include <csignal>

using namespace qelm;

namespace {

constexpr int kStopCards = 3;

// The database answers and refuses every roster row, as a server whose disk
// is full does.
void refuseEveryRow(db::Connection &c)
{
    if (c.backend() == db::Backend::SQLite) {
        for (const char *event : {"INSERT", "UPDATE"})
            c.execute(QStringLiteral("CREATE TRIGGER tst_full_%1 BEFORE %1 ON tblRoster BEGIN "
                                     "SELECT RAISE(ABORT, 'database or disk is full'); END")
                          .arg(QLatin1String(event)));
        return;
    }
    c.execute(QStringLiteral("CREATE FUNCTION tst_full() RETURNS trigger AS $$ BEGIN RAISE "
                             "EXCEPTION 'could not extend file: No space left on device'; END $$ "
                             "LANGUAGE plpgsql"));
    c.execute(QStringLiteral("CREATE TRIGGER tst_full BEFORE INSERT OR UPDATE ON tblRoster FOR "
                             "EACH ROW EXECUTE FUNCTION tst_full()"));
}

void dropRefusal(db::Connection &c)
{
    if (c.backend() == db::Backend::SQLite) {
        for (const char *event : {"INSERT", "UPDATE"})
            c.execute(QStringLiteral("DROP TRIGGER tst_full_%1").arg(QLatin1String(event)));
        return;
    }
    c.execute(QStringLiteral("DROP TRIGGER tst_full ON tblRoster"));
}

// A database that cannot be reached: a file that is not there, or a server
// port nobody listens on.
QString unreachable(db::Backend backend, const QDir &folder)
{
    if (backend == db::Backend::SQLite)
        return folder.filePath(QStringLiteral("gone/staff.mdb"));
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=staff;User ID=%2")
        .arg(port)
        .arg(qEnvironmentVariable("PGUSER"));
}

} // namespace

class TestDoorStop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QELM_REQUIRE_SOCAT();
    }

    void init() { DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor")); }

    // The database refuses each swipe, or cannot be reached, or takes them
    // again just before the signal: its last offer stores them then.
    void aStopSignalEndsTheDoorInOrder_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("database");
        const QList<std::pair<int, const char *>> stops{
            {SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}};
        for (const auto &[backend, backendName] :
             {std::pair{db::Backend::SQLite, "sqlite"}, {db::Backend::PostgreSQL, "postgres"}}) {
            for (const auto &[signal, signalName] : stops) {
                for (const char *database : {"refusing", "away"})
                    QTest::addRow("%s, database %s, %s", signalName, database, backendName)
                        << int(backend) << signal << QString::fromLatin1(database);
            }
            QTest::addRow("TERM, database taking them again, %s", backendName)
                << int(backend) << int(SIGTERM) << QStringLiteral("taking");
        }
    }
    void aStopSignalEndsTheDoorInOrder()
    {
        QELM_FETCH_BACKEND();
        QFETCH(int, signal);
        QFETCH(QString, database);
        const bool away = database == QLatin1String("away");
        const bool taking = database == QLatin1String("taking");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        test::SmallDisk disk(home);
        if (!disk.mounted())
            QSKIP("a file system of the test's own needs root to mount");
        // The logs have room: what the door says of its end can be read.
        const QString logs = QDir(home).filePath(QStringLiteral("Logs"));
        test::SmallDisk logDisk(logs);
        QVERIFY(logDisk.mounted());
        test::ScratchDatabases places{db::Backend(backend)};
        QString staff;
        std::unique_ptr<db::Connection> c;
        if (away) {
            staff = unreachable(db::Backend(backend), QDir(dir.path()));
        } else {
            const QString location = places.location(QStringLiteral("staff"));
            c = test::makeStaffDatabase(location);
            for (int n = 1; n <= kStopCards; ++n)
                test::addStaffMember(*c, test::guidFor(n), QStringLiteral("Member %1").arg(n),
                                     QStringLiteral("CARD%1").arg(n));
            refuseEveryRow(*c);
            staff = test::ScratchDatabases::connectionString(location);
        }
        QVERIFY(disk.fill());

        test::PtyPair reader(dir.path(), QStringLiteral("door"));
        QVERIFY(reader.ready());
        test::setUpDoor(reader.b, QDir(dir.path()), staff);
        test::DoorProcess door(home);
        QVERIFY(door.started());

        // Each card's line cannot be written: it is held in memory alone.
        QByteArray said;
        for (int n = 1; n <= kStopCards; ++n) {
            QVERIFY(reader.type(QStringLiteral("CARD%1\r\n").arg(n).toUtf8()));
            QVERIFY2(door.says(said, test::unwrittenLine(home), n), said.constData());
        }
        const QString log = QDir(logs).filePath(QStringLiteral("Glimmet.log"));
        const QByteArray refusal = away ? QByteArray("The database cannot be reached")
                                        : QByteArray("stands in no sync file, and the database "
                                                     "refused it");
        QVERIFY2(QTest::qWaitFor([&] { return test::fileBytes(log).contains(refusal); }, 30000),
                 test::fileBytes(log).constData());

        // The door tries them again a retry interval (a second) apart: the
        // signal comes long before the next try.
        if (taking)
            dropRefusal(*c);
        QVERIFY(::kill(door.processId(), signal) == 0);
        QVERIFY2(door.waitForFinished(30000), said.constData());
        said += door.readAllStandardError();
        QVERIFY2(door.exitStatus() == QProcess::NormalExit, said.constData());
        QVERIFY2(door.exitCode() == 0, said.constData());

        if (taking) {
            QCOMPARE(fixture::storedSwipes(*c).size(), kStopCards);
            QVERIFY2(!said.contains("nothing brings them back"), said.constData());
            return;
        }
        // Each card named, with when it was read, on standard error and in
        // the program's log and the swipe log saved at the end.
        const QByteArray stopped = "The Glimmet is stopped by "
                                   + QByteArray(signal == SIGTERM  ? "SIGTERM"
                                                : signal == SIGINT ? "SIGINT"
                                                                   : "SIGHUP")
                                   + ": it closes as its Exit does, without a question.";
        const QRegularExpression named(
            QStringLiteral("3 swipe\\(s\\) read stand in no sync file and were not stored in the "
                           "database; nothing brings them back: CARD1 at [0-9/]{10} "
                           "[0-9:]{8}; CARD2 at [0-9/]{10} [0-9:]{8}; CARD3 at [0-9/]{10} "
                           "[0-9:]{8}\\."));
        QVERIFY2(said.contains("MSG|None||" + stopped), said.constData());
        QVERIFY2(named.match(QString::fromUtf8(said)).hasMatch(), said.constData());
        const QByteArray logged = test::fileBytes(log);
        QVERIFY2(logged.contains(stopped), logged.constData());
        QVERIFY2(named.match(QString::fromUtf8(logged)).hasMatch(), logged.constData());
        const QStringList saved =
            QDir(logs).entryList({QStringLiteral("* Swipe Log.log")}, QDir::Files);
        QCOMPARE(saved.size(), 1);
        const QString swipeLog =
            QString::fromUtf8(test::fileBytes(QDir(logs).filePath(saved.first())));
        QVERIFY2(named.match(swipeLog).hasMatch(), qPrintable(swipeLog));
        if (c)
            QCOMPARE(fixture::storedSwipes(*c), QStringList());
    }

    // The stop signals are caught before any of the door's libraries runs
    // its start-up code (Qt's among them, a good part of the door's first
    // tenth of a second, longer on a loaded machine): a library loaded
    // into the door finds the handlers in place when its own start-up code
    // runs. Before that, only the system's loader loads the libraries.
    void theStopSignalsAreCaughtBeforeTheLibrariesStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const test::ScopedEnvironment settings("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        const QString probe = dir.filePath(QStringLiteral("probe"));
        QProcess door;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
        env.insert(QStringLiteral("QELM_HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(START_PROBE));
        // A door built with the address sanitizer takes a library loaded
        // before its runtime.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':'))
                       + QStringLiteral("verify_asan_link_order=0"));
        env.insert(QStringLiteral("QELM_START_PROBE"), probe);
        door.setProcessEnvironment(env);
        door.start(QStringLiteral(GLIMMET), {});
        QVERIFY(door.waitForStarted(30000));
        QElapsedTimer waited;
        waited.start();
        while (!test::catchesStopSignals(door.processId()) && waited.elapsed() < 30000)
            QThread::usleep(200);
        QVERIFY(::kill(door.processId(), SIGTERM) == 0);
        QVERIFY2(door.waitForFinished(30000), "the signal was not acted on");
        QCOMPARE(door.exitCode(), 0);
        QCOMPARE(test::fileBytes(probe), QByteArray("caught\n"));
    }

    // TERM as the door starts: held from its very first instruction (its
    // parent started it with the signal blocked, so the signal waits for the
    // program's first chance), and at short delays once it catches the stop
    // signals, while its libraries, application and window are still being
    // made. Each run ends in order with 0, said on standard error.
    void aSignalAsTheDoorStarts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const test::ScopedEnvironment settings("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        const QString home = dir.filePath(QStringLiteral("home"));
        const auto stopAfter = [&](bool blocked, int delayMs) {
            QProcess door;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
            env.insert(QStringLiteral("QELM_HOME"), home);
            door.setProcessEnvironment(env);
            if (blocked) {
                door.setChildProcessModifier([] {
                    sigset_t stops;
                    sigemptyset(&stops);
                    sigaddset(&stops, SIGTERM);
                    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
                });
            }
            door.start(QStringLiteral(GLIMMET), {});
            QVERIFY(door.waitForStarted(30000));
            if (!blocked) {
                QElapsedTimer waited;
                waited.start();
                while (!test::catchesStopSignals(door.processId()) && waited.elapsed() < 30000)
                    QThread::usleep(200);
                QThread::msleep(delayMs);
            }
            QVERIFY(::kill(door.processId(), SIGTERM) == 0);
            QVERIFY2(door.waitForFinished(30000), "the signal was not acted on");
            const QByteArray said = door.readAllStandardError();
            QVERIFY2(door.exitStatus() == QProcess::NormalExit && door.exitCode() == 0,
                     qPrintable(QStringLiteral("held %1, %2 ms: %3")
                                    .arg(blocked)
                                    .arg(delayMs)
                                    .arg(QString::fromUtf8(said))));
            QVERIFY2(said.contains("The Glimmet is stopped by SIGTERM"), said.constData());
        };
        for (int run = 0; run < 10; ++run) {
            stopAfter(true, 0);
            if (QTest::currentTestFailed())
                return;
        }
        for (const int delayMs : {0, 0, 0, 2, 5, 10, 20, 50, 100}) {
            stopAfter(false, delayMs);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A person's window: a signal that comes while a box or dialog waits
    // for the person cancels it and closes the window without a question,
    // the swipe log saved where an unattended close saves it.
    void aSignalCancelsTheBoxUp_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("the close question") << true;
        QTest::newRow("the database's file dialog") << false;
    }
    void aSignalCancelsTheBoxUp()
    {
        QFETCH(bool, closing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const test::ScopedEnvironment home("QELM_HOME", QFile::encodeName(dir.path()));
        for (int port = 1; port <= 4; ++port)
            ComPorts::setDevicePath(port, dir.filePath(QStringLiteral("absent%1").arg(port)));
        FakeTrayIcon::install();
        glimmet::frmMain window;
        window.show();
        window.Form_Activate();
        QVERIFY(window.swipeQueue() && window.swipeQueue()->claimed());
        for (int i = 0; i < 3; ++i)
            window.logProblem(QStringLiteral("line %1").arg(i));
        QSignalSpy closed(&window, &glimmet::frmMain::closed);
        QString boxUp;
        QTimer::singleShot(300, &window, [&] {
            if (QWidget *box = QApplication::activeModalWidget())
                boxUp = QString::fromLatin1(box->metaObject()->className());
            window.stopBySignal(QStringLiteral("SIGTERM"));
        });
        if (closing)
            window.close();
        else
            window.cmdDBBrowse_Click();
        QCOMPARE(boxUp, closing ? QStringLiteral("QMessageBox") : QStringLiteral("QFileDialog"));
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.exitCode(), 0);
        QVERIFY(!window.swipeQueue()->claimed());
        const QDir logs(dir.filePath(QStringLiteral("Logs")));
        const QStringList saved = logs.entryList({QStringLiteral("* Swipe Log.log")}, QDir::Files);
        QCOMPARE(saved.size(), 1);
        const QByteArray swipeLog = test::fileBytes(logs.filePath(saved.first()));
        QVERIFY2(swipeLog.startsWith("line 0 - "), swipeLog.constData());
        QVERIFY2(swipeLog.contains("The Glimmet is stopped by SIGTERM: it closes as its Exit "
                                   "does, without a question."),
                 swipeLog.constData());
    }
};

QELM_TEST_MAIN(TestDoorStop)
#include "tst_doorstop.moc"
