// The door on a full disk: its folder (QELM_HOME) on a small file system of
// its own with no room left, as a card reader goes on reading. A card whose
// sync file line cannot be written is still offered to the database and
// stored once the database takes it (a staff database on the same full disk
// only once room is made); the failure is said at once, on standard error
// by an unattended door and in the window. And the unattended door while
// another program holds a write lock of the database past the door's wait:
// the wait and the swipe set aside are said on standard error.

#include "monitor/frmmain.h"
#include "monitor/modpreferences.h"

#include "comports.h"
#include "ctlswipe.h"
#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/transaction.h"
#include "platform/trayicon.h"
#include "doorprocess.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

namespace {

constexpr int kCards = 8;

// A card as a reader may send it: an escape sequence that would turn a
// terminal red and retitle it, BEL and a right-to-left override.
const QString kHostileCard = QString::fromUtf8("\x1b[31m4182\x1b]0;pwned\x07\u202e1");

QString card(int n)
{
    return n == 1 ? kHostileCard : QStringLiteral("CARD%1").arg(n);
}

// The staff database with members holding card(1) to card(8).
void makeStaff(const QString &location, bool hostile)
{
    auto c = test::makeStaffDatabase(location);
    for (int n = 1; n <= kCards; ++n)
        test::addStaffMember(*c, test::guidFor(n), QStringLiteral("Member %1").arg(n),
                             hostile ? card(n) : QStringLiteral("CARD%1").arg(n));
}

// A byte a terminal would act on (a control character other than a line
// end, DEL) or a mark that turns text round; "" when there is none.
QString actedOn(const QByteArray &bytes)
{
    for (const char b : bytes) {
        if ((uchar(b) < 0x20 && b != '\n') || b == 0x7f)
            return QStringLiteral("byte %1").arg(uchar(b), 2, 16, QLatin1Char('0'));
    }
    for (const QChar c : QString::fromUtf8(bytes)) {
        const ushort u = c.unicode();
        if ((u >= 0x80 && u <= 0x9f) || u == 0x061c || u == 0x200e || u == 0x200f
            || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069))
            return QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return QString();
}

int storedSwipes(db::Connection &c)
{
    int swipes = 0;
    for (int slot = 1; slot <= 3; ++slot)
        swipes += c.scalar(QStringLiteral("SELECT count(*) FROM tblRoster WHERE SwipeDate%1 IS "
                                          "NOT NULL")
                               .arg(slot))
                      .toInt();
    return swipes;
}

} // namespace

class TestDoorFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QELM_REQUIRE_SOCAT();
    }

    void init() { DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor")); }

    // Glimmet as a process of its own, unattended: each card read is said on
    // standard error as it is read, and every one is stored. A staff file on
    // the same full disk takes them once room is made; a server's database
    // takes each as it is read.
    void anUnattendedDoorOnAFullDisk_data() { test::backendRows(); }
    void anUnattendedDoorOnAFullDisk()
    {
        QELM_FETCH_BACKEND();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        test::SmallDisk disk(home);
        if (!disk.mounted())
            QSKIP("a file system of the test's own needs root to mount");
        const bool onTheDisk = db::Backend(backend) == db::Backend::SQLite;
        test::ScratchDatabases places{db::Backend(backend)};
        const QString staff = onTheDisk ? QDir(home).filePath(QStringLiteral("staff.mdb"))
                                        : test::ScratchDatabases::connectionString(
                                            places.location(QStringLiteral("staff")));
        makeStaff(staff, true);
        // Open before the disk fills: the door finds the file as a door
        // that ran before the disk filled does.
        std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(staff));
        QCOMPARE(storedSwipes(*c), 0);
        QVERIFY(disk.fill());

        test::PtyPair reader(dir.path(), QStringLiteral("door"));
        QVERIFY(reader.ready());
        test::setUpDoor(reader.b, QDir(dir.path()), staff);
        test::DoorProcess door(home);
        QVERIFY(door.started());

        QByteArray said;
        for (int n = 1; n <= kCards; ++n) {
            QVERIFY(reader.type((card(n) + QStringLiteral("\r\n")).toUtf8()));
            // Said as it is read: before the next card, whatever the
            // database does with it.
            QVERIFY2(door.says(said, test::unwrittenLine(home), n), said.constData());
            if (!onTheDisk)
                QTRY_COMPARE_WITH_TIMEOUT(storedSwipes(*c), n, 30000);
        }
        QVERIFY2(said.contains("MSG|None||Swipe Error\n"), said.constData());
        QVERIFY2(said.contains("The log " + home.toUtf8()
                               + "/Logs/Glimmet.log is not written: No space left on device."),
                 said.constData());
        if (onTheDisk) {
            // The database on the full disk has taken none of them; they wait.
            QCOMPARE(storedSwipes(*c), 0);
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             said += door.readAllStandardError();
                             return said.contains("MSG|None||The swipe of \\x1b[31m4182\\x1b]0;"
                                                  "pwned\\x07\\u202e1 read at ");
                         },
                         30000),
                     said.constData());
            QVERIFY(said.contains("stands in no sync file, and the database refused it"));
            QVERIFY(disk.makeRoom());
            QTRY_COMPARE_WITH_TIMEOUT(storedSwipes(*c), kCards, 30000);
        }
        said += door.readAllStandardError();
        QVERIFY2(!said.contains("no import brings it"), said.constData());
        // The reader's bytes reached standard error spelled out.
        QCOMPARE(actedOn(said), QString());
        QCOMPARE(door.state(), QProcess::Running);
    }

    // Another program holds a write lock (BEGIN IMMEDIATE on SQLite, LOCK
    // TABLE on PostgreSQL): the unattended door says on standard error that
    // it waits and, within its bound, that the card is set aside; once the
    // lock is let go, the next card is stored and the one set aside after it.
    void anUnattendedDoorWhileAnotherHoldsTheWritersTurn_data() { test::backendRows(); }
    void anUnattendedDoorWhileAnotherHoldsTheWritersTurn()
    {
        QELM_FETCH_BACKEND();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        test::ScratchDatabases places{db::Backend(backend)};
        const QString staff =
            db::Backend(backend) == db::Backend::SQLite
                ? dir.filePath(QStringLiteral("staff.mdb"))
                : test::ScratchDatabases::connectionString(places.location(QStringLiteral("s")));
        makeStaff(staff, false);
        std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(staff));
        test::PtyPair reader(dir.path(), QStringLiteral("door"));
        QVERIFY(reader.ready());
        test::setUpDoor(reader.b, QDir(dir.path()), staff);
        test::DoorProcess door(dir.filePath(QStringLiteral("home")));
        QVERIFY(door.started());
        QVERIFY(reader.type("CARD1\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(storedSwipes(*c), 1, 30000);
        QByteArray said;
        {
            std::unique_ptr<db::Connection> other(test::ScratchDatabases::open(staff));
            db::Transaction lock(*other);
            if (other->backend() == db::Backend::PostgreSQL)
                other->execute(QStringLiteral("LOCK TABLE tblRoster"));
            QElapsedTimer held;
            held.start();
            QVERIFY(reader.type("CARD2\r\n"));
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             said += door.readAllStandardError();
                             return said.contains("The swipe of CARD2 read at ");
                         },
                         30000),
                     said.constData());
            // Two rounds a second apart, each of two tries that wait 2 s.
            QVERIFY2(held.elapsed() < 4 * 2000 + 1000 + 3000,
                     qPrintable(QString::number(held.elapsed())));
            // The wait is said as it is met: SQLite's write lock, and the
            // table PostgreSQL's statements wait for in the server.
            QVERIFY2(said.contains("Waiting for another program writing the database"),
                     said.constData());
            QVERIFY2(said.contains("waits in the sync file"), said.constData());
            QVERIFY2(!said.contains("Statement"), said.constData());
        }
        QVERIFY(reader.type("CARD3\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(storedSwipes(*c), 3, 30000);
        QCOMPARE(door.state(), QProcess::Running);
    }

    // The window says each card's line that could not be written as it is
    // read, then that the database refused it and that it waits, and then
    // the card stored once the database takes it.
    void theWindowSaysAFullDisk_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("room made") << false;
        QTest::newRow("door stopped first") << true;
    }
    void theWindowSaysAFullDisk()
    {
        QFETCH(bool, stopped);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        test::SmallDisk disk(home);
        if (!disk.mounted())
            QSKIP("a file system of the test's own needs root to mount");
        const QString staff = QDir(home).filePath(QStringLiteral("staff.mdb"));
        makeStaff(staff, false);
        std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(staff));
        QVERIFY(disk.fill());
        test::PtyPair reader(dir.path(), QStringLiteral("door"));
        QVERIFY(reader.ready());
        test::setUpDoor(reader.b, QDir(dir.path()), staff);
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        FakeTrayIcon::install();

        ScopedMessageScript script;
        ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 15, 0)));
        frmMain window;
        window.Form_Activate();
        QVERIFY(window.extSwipe()->PortOpen());
        window.swipeQueue()->setRetryInterval(100);
        QVERIFY(reader.type("CARD1\r\n"));
        QTRY_VERIFY(!window.logLines().filter(QStringLiteral("61 - Cannot write")).isEmpty());
        const QString unwritten =
            window.logLines().filter(QStringLiteral("61 - Cannot write")).first();
        QVERIFY2(unwritten.startsWith(QStringLiteral("Swipe Error")), qPrintable(unwritten));
        QVERIFY2(unwritten.contains(QStringLiteral("No space left on device")),
                 qPrintable(unwritten));
        QTRY_VERIFY(!window.logLines()
                         .filter(QStringLiteral("The swipe of CARD1 read at 14/12/2026 10:15:00 "
                                                "stands in no sync file, and the database "
                                                "refused it ("))
                         .isEmpty());
        QCOMPARE(window.waitingText(), QStringLiteral("1 swipe(s) wait for the database"));
        QCOMPARE(storedSwipes(*c), 0);
        if (stopped) {
            // Ended before the database took it: it is in no file, and named.
            QVERIFY(window.swipeQueue()->stop().isEmpty());
            QVERIFY2(window.logLines().last().startsWith(
                         QStringLiteral("1 swipe(s) read stand in no sync file and were not "
                                        "stored in the database; nothing brings them back: "
                                        "CARD1 at 14/12/2026 10:15:00.")),
                     qPrintable(window.logLines().join('\n')));
            return;
        }
        QVERIFY(disk.makeRoom());
        QTRY_COMPARE(window.logLines().last(),
                     QStringLiteral("Member 1 (CARD1) - 14/12/2026 10:15:00 (External)"));
        QCOMPARE(storedSwipes(*c), 1);
        QTRY_COMPARE(window.waitingText(), QString());
        QVERIFY(script->shown().isEmpty());
    }

    // The database refuses member 2's rows while it answers (a trigger):
    // their swipe, in the sync file, is set aside; then the disk fills, and
    // their next swipe, in no file, is refused too and waits at the head,
    // with member 3's behind it. Once the database takes the rows the three
    // are stored, each once; a door stopped first answers the one set aside
    // (it stands in the sync file) and names the two in no file.
    void aSwipeInNoFileWaitsWhileOneIsSetAside_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("rows taken again") << false;
        QTest::newRow("door stopped first") << true;
    }
    void aSwipeInNoFileWaitsWhileOneIsSetAside()
    {
        QFETCH(bool, stopped);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        test::SmallDisk disk(home);
        if (!disk.mounted())
            QSKIP("a file system of the test's own needs root to mount");
        // Beside the full disk: the database answers, and refuses.
        const QString staff = dir.filePath(QStringLiteral("staff.mdb"));
        makeStaff(staff, false);
        std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(staff));
        fixture::refuseRows(*c, test::guidFor(2), true);
        test::PtyPair reader(dir.path(), QStringLiteral("door"));
        QVERIFY(reader.ready());
        test::setUpDoor(reader.b, QDir(dir.path()), staff);
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        FakeTrayIcon::install();

        ScopedMessageScript script;
        ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 15, 0)));
        frmMain window;
        window.Form_Activate();
        QVERIFY(window.extSwipe()->PortOpen());
        window.swipeQueue()->setRetryInterval(100);
        const auto saidOnce = [&](const QString &words) {
            return window.logLines().filter(words).size() == 1;
        };
        QVERIFY(reader.type("CARD2\r\n"));
        QTRY_VERIFY2(saidOnce(QStringLiteral("The swipe of CARD2 read at 14/12/2026 10:15:00 "
                                             "waits in the sync file ")),
                     qPrintable(window.logLines().join('\n')));
        QVERIFY(disk.fill());
        // The sync file's last page takes lines still: others swipe, and are
        // stored, until one's line cannot be written.
        const QString unwritten = QStringLiteral("61 - Cannot write");
        int fillers = 0;
        while (window.logLines().filter(unwritten).isEmpty()) {
            QVERIFY2(fillers < 200, qPrintable(window.logLines().join('\n')));
            QVERIFY(reader.type(QStringLiteral("CARD%1\r\n").arg(4 + fillers % 5).toUtf8()));
            ++fillers;
            QTRY_COMPARE(int(fixture::storedSwipes(*c).size()), fillers);
        }
        QVERIFY(reader.type("CARD2\r\nCARD3\r\n"));
        QTRY_VERIFY2(saidOnce(QStringLiteral("The swipe of CARD2 read at 14/12/2026 10:15:00 "
                                             "stands in no sync file, and the database refused "
                                             "it (")),
                     qPrintable(window.logLines().join('\n')));
        QTRY_COMPARE(window.waitingText(), QStringLiteral("3 swipe(s) wait for the database"));
        // Member 3's waits behind the head, though the database would take it.
        QTest::qWait(300);
        QCOMPARE(int(fixture::storedSwipes(*c).size()), fillers);
        if (stopped) {
            const QList<SwipeQueue::Waiting> left = window.swipeQueue()->stop();
            QCOMPARE(left.size(), 1);
            QVERIFY(left.first().thisRun && left.first().takenUp);
            QCOMPARE(left.first().swipes, 1);
            QVERIFY2(window.logLines().last().startsWith(
                         QStringLiteral("2 swipe(s) read stand in no sync file and were not "
                                        "stored in the database; nothing brings them back: "
                                        "CARD2 at 14/12/2026 10:15:00; CARD3 at 14/12/2026 "
                                        "10:15:00.")),
                     qPrintable(window.logLines().join('\n')));
            QCOMPARE(int(fixture::storedSwipes(*c).size()), fillers);
            return;
        }
        fixture::refuseRows(*c, test::guidFor(2), false);
        QTRY_COMPARE(window.waitingText(), QString());
        const QStringList stored = fixture::storedSwipes(*c);
        QCOMPARE(stored.size(), fillers + 3);
        QCOMPARE(stored.count(test::guidFor(2) + QStringLiteral("|10:15:00|1")), 2);
        QCOMPARE(stored.count(test::guidFor(3) + QStringLiteral("|10:15:00|1")), 1);
        QCOMPARE(window.logLines()
                     .filter(QStringLiteral("Member 2 (CARD2) - 14/12/2026 10:15:00 (External)"))
                     .size(),
                 2);
        QVERIFY(saidOnce(QStringLiteral("Member 3 (CARD3) - 14/12/2026 10:15:00 (External)")));
        QVERIFY(script->shown().isEmpty());
    }
};

QELM_TEST_MAIN(TestDoorFullDisk)
#include "tst_doorfulldisk.moc"
