// Cards keep coming on both readers, every 100 ms, while the door stops:
// by TERM, INT or HUP (Glimmet as a process of its own, unattended, its
// readers on two pseudo-terminals) and by an ordinary close of its window
// answered Yes. Sometimes another writer holds the writers' turn through the
// stop, so that swipes are left waiting. After each stop every line of every
// sync file in the folder is stored in the database, or stands in a file
// the next start takes up (listed, or after the database's mark) and is
// counted, file by file, on standard error and in the log. A last start
// stores each card line exactly once, and no sync file is left outside the
// list and the marks.

#include "monitor/frmmain.h"
#include "ctlswipe.h"

#include "doorprocess.h"
#include "platform/core/connection.h"
#include "platform/core/programlog.h"
#include "platform/core/settings.h"
#include "platform/core/transaction.h"
#include "platform/trayicon.h"
#include "platform/core/scriptedmessageservice.h"
#include "swipecore/doorsettled.h"
#include "swipecore/rosterwriter.h"
#include "swipecore/syncfilereader.h"
#include "swipecore/tests/stafffixture.h"
#include "swipecore/unstoredledger.h"
#include "testsupport.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include "testmain.h"

#include <csignal>
#include <optional>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace doorcardsatstop {

// Members 1 to 20 swipe at the external reader, 21 to 40 at the internal
// one: a card comes back every two seconds, far from a full day.
constexpr int kPerReader = 20;

QString cardOf(int member)
{
    return QStringLiteral("CARD%1").arg(member);
}

// A card on each reader every 100 ms while it runs; what it typed is not
// what counts (a card typed after the door closed is read by nobody), the
// sync files are.
class Feeder : public QObject
{
public:
    Feeder(test::PtyPair &external, test::PtyPair &internal)
        : m_external(external), m_internal(internal)
    {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const int member = m_next++ % kPerReader + 1;
            m_external.type((cardOf(member) + QStringLiteral("\r\n")).toUtf8());
            m_internal.type((cardOf(member + kPerReader) + QStringLiteral("\r\n")).toUtf8());
        });
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

private:
    test::PtyPair &m_external;
    test::PtyPair &m_internal;
    QTimer m_timer;
    int m_next = 0;
};

// The card lines of the folder's sync files, each card its member's.
QList<fixture::FileSwipe> cardLines(const QString &folder)
{
    QHash<QString, QString> members;
    for (int n = 1; n <= 2 * kPerReader; ++n)
        members.insert(cardOf(n), test::guidFor(n));
    return fixture::fileSwipes(folder, members);
}

// How many times each swipe stands in the roster.
QMap<QString, int> counted(const QStringList &swipes)
{
    QMap<QString, int> counts;
    for (const QString &swipe : swipes)
        ++counts[swipe];
    return counts;
}

// The sync files the next start takes up a line of: listed in the folder's
// list, or with the line after the database's mark or named unsettled.
class Places
{
public:
    Places(const QString &folder, db::Connection &c)
    {
        m_list = test::fileBytes(QDir(folder).filePath(UnstoredLedger::fileName()));
        if (c.tableExists(QStringLiteral("tblDoorSettled"))) {
            for (const DoorSettled::Mark &mark : DoorSettled::marks(c))
                m_marks.insert(mark.fileName, mark);
        }
    }
    bool listed(const QString &file) const { return m_list.contains(file.toUtf8()); }
    bool marked(const QString &file) const { return m_marks.contains(file); }
    bool takesUp(const QString &file, qint64 line) const
    {
        return listed(file) || (marked(file) && !m_marks.value(file).settles(line));
    }

private:
    QByteArray m_list;
    QHash<QString, DoorSettled::Mark> m_marks;
};

// What a stop said of each file's swipes that wait: file name -> swipes.
QHash<QString, qint64> countsSaid(const QString &said)
{
    static const QRegularExpression count(
        QStringLiteral("(\\d+) swipe\\(s\\) (?:read but|of an earlier run) not yet stored in the "
                       "database stay in the sync file (\\S+\\.sync); the next start stores "
                       "them\\."));
    QHash<QString, qint64> counts;
    for (auto it = count.globalMatch(said); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        counts[QFileInfo(m.captured(2)).fileName()] += m.captured(1).toLongLong();
    }
    return counts;
}

// A test's door: its settings of its own, whatever else runs; its folder
// `home`; a staff database with the readers' 40 members; both readers on
// pseudo-terminals, the external one on COM1, the internal one on COM2, both
// switched on at the start.
struct DoorPlace
{
    explicit DoorPlace(db::Backend backend)
        : settings("XDG_CONFIG_HOME", QFile::encodeName(dir.path())),
          home(dir.filePath(QStringLiteral("home"))),
          places(backend),
          external(dir.path(), QStringLiteral("ext")),
          internal(dir.path(), QStringLiteral("int"))
    {
        const QString location = places.location(QStringLiteral("staff"));
        c = test::makeStaffDatabase(location);
        for (int n = 1; n <= 2 * kPerReader; ++n)
            test::addStaffMember(*c, test::guidFor(n), QStringLiteral("Member %1").arg(n),
                                 cardOf(n));
        staff = test::ScratchDatabases::connectionString(location);
        if (!dir.isValid() || !QDir().mkpath(home) || !external.ready() || !internal.ready())
            return;
        test::setUpDoor(external.b, QDir(dir.path()), staff);
        ComPorts::setDevicePath(2, internal.b);
        glimmet::modPreferences::setUsingInternal(true);
        glimmet::modPreferences::setInternalPort(2);
        ready = true;
    }

    QTemporaryDir dir;
    const test::ScopedEnvironment settings;
    const QString home;
    test::ScratchDatabases places;
    std::unique_ptr<db::Connection> c;
    // The staff database's connection string.
    QString staff;
    test::PtyPair external;
    test::PtyPair internal;
    bool ready = false;
};

// Another program takes the writers' turn and keeps it while it lives.
class TurnHeld
{
public:
    explicit TurnHeld(const QString &database)
        : m_connection(test::ScratchDatabases::open(database))
    {
        m_transaction.emplace(*m_connection);
        // On PostgreSQL the roster's table itself: a statement of the door
        // waits for it in the server, and a stop waits for that statement.
        if (m_connection->backend() == db::Backend::PostgreSQL)
            m_connection->execute(QStringLiteral("LOCK TABLE tblRoster"));
        else
            m_connection->execute(QStringLiteral("UPDATE tblUsers SET UserActive = UserActive "
                                                 "WHERE 0 = 1"));
    }

private:
    std::unique_ptr<db::Connection> m_connection;
    std::optional<db::Transaction> m_transaction;
};

} // namespace doorcardsatstop

using namespace doorcardsatstop;

class TestDoorCardsAtStop : public QObject
{
    Q_OBJECT

private:
    // After a stop that said `said` (standard error, or the log): each line
    // not stored stands where the next start takes it up, and its file's
    // count of them was said.
    void checkEveryLineKept(const QString &folder, db::Connection &c, const QString &said,
                            const QByteArray &log)
    {
        const Places places(folder, c);
        QMap<QString, int> stored = counted(fixture::storedSwipes(c));
        QHash<QString, qint64> waiting;
        for (const fixture::FileSwipe &line : cardLines(folder)) {
            if (stored.value(line.swipe) > 0) {
                --stored[line.swipe];
                continue;
            }
            QVERIFY2(places.takesUp(line.file, line.line),
                     qPrintable(QStringLiteral("%1 line %2 (%3) is neither stored nor taken up "
                                               "by the next start\n%4")
                                    .arg(line.file)
                                    .arg(line.line)
                                    .arg(line.swipe, said)));
            ++waiting[line.file];
        }
        // Nothing stored that no file holds.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY2(it.value() == 0, qPrintable(it.key()));
        QCOMPARE(countsSaid(said), waiting);
        QCOMPARE(countsSaid(QString::fromUtf8(log)), waiting);
    }

    // A last start takes up what waits; stopped once it stored every line.
    void checkLastStart(const QString &home, db::Connection &c)
    {
        const QList<fixture::FileSwipe> lines = cardLines(home);
        QStringList all;
        for (const fixture::FileSwipe &line : lines)
            all << line.swipe;
        all.sort();
        // Its readers stay off: the cards typed after the last close wait in
        // the lines unread.
        glimmet::modPreferences::setSwipeOnatStartup(false);
        {
            test::DoorProcess door(home);
            QVERIFY(door.started());
            QTRY_COMPARE_WITH_TIMEOUT(fixture::storedSwipes(c), all, 60000);
            QTRY_VERIFY_WITH_TIMEOUT(test::catchesStopSignals(door.processId()), 30000);
            QVERIFY(::kill(door.processId(), SIGTERM) == 0);
            QVERIFY(door.waitForFinished(30000));
            QCOMPARE(door.exitCode(), 0);
        }
        // Stored once each, and every file known to the list or the marks.
        QCOMPARE(fixture::storedSwipes(c), all);
        const Places places(home, c);
        for (const QString &file :
             QDir(home).entryList({QStringLiteral("*.sync")}, QDir::Files))
            QVERIFY2(places.listed(file) || places.marked(file), qPrintable(file));
    }

private slots:
    void initTestCase()
    {
        QELM_REQUIRE_SOCAT();
    }

    void init() { DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor")); }

    void cardsWhileASignalStopsTheDoor_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<int>("signal");
        for (const auto &[backend, backendName] :
             {std::pair{db::Backend::SQLite, "sqlite"}, {db::Backend::PostgreSQL, "postgres"}}) {
            for (const auto &[signal, signalName] :
                 {std::pair{SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}})
                QTest::addRow("%s, %s", signalName, backendName) << int(backend) << signal;
        }
    }
    void cardsWhileASignalStopsTheDoor()
    {
        QELM_FETCH_BACKEND();
        QFETCH(int, signal);
        DoorPlace place{db::Backend(backend)};
        QVERIFY(place.ready);
        const QString &home = place.home;
        const QString &staff = place.staff;
        db::Connection *const c = place.c.get();
        const QString log = QDir(home).filePath(QStringLiteral("Logs/Glimmet.log"));

        // Rounds with the database free, and with another writer holding
        // the turn through the stop (the swipes then wait).
        // One feeder for every round: a member's card comes back two
        // seconds later, never twice in one second.
        Feeder feeder(place.external, place.internal);
        for (const bool held : {false, true, false, true}) {
            const qint64 logBefore = QFileInfo(log).size();
            test::DoorProcess door(home);
            QVERIFY(door.started());
            feeder.start();
            const qsizetype before = fixture::storedSwipes(*c).size();
            QTRY_VERIFY_WITH_TIMEOUT(fixture::storedSwipes(*c).size() >= before + 10, 30000);
            std::optional<TurnHeld> turn;
            if (held) {
                turn.emplace(staff);
                QTest::qWait(700);
            }
            QVERIFY(::kill(door.processId(), signal) == 0);
            QVERIFY(door.waitForFinished(30000));
            feeder.stop();
            const QByteArray said = door.readAllStandardError();
            QVERIFY2(door.exitStatus() == QProcess::NormalExit && door.exitCode() == 0,
                     said.constData());
            turn.reset();
            checkEveryLineKept(home, *c, QString::fromUtf8(said),
                               test::fileBytes(log).mid(logBefore));
            if (QTest::currentTestFailed())
                return;
            if (held)
                QVERIFY2(said.contains("not yet stored in the database stay in the sync file"),
                         said.constData());
        }
        checkLastStart(home, *c);
    }

    // The window's Exit, its question answered Yes (and No to saving the
    // swipe log), while the cards go on: the readers go off before the last
    // offer, and a card sent after the close is read by nobody.
    void cardsWhileTheWindowCloses_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<bool>("held");
        for (const auto &[backend, backendName] :
             {std::pair{db::Backend::SQLite, "sqlite"}, {db::Backend::PostgreSQL, "postgres"}}) {
            QTest::addRow("database free, %s", backendName) << int(backend) << false;
            QTest::addRow("turn held, %s", backendName) << int(backend) << true;
        }
    }
    void cardsWhileTheWindowCloses()
    {
        QELM_FETCH_BACKEND();
        QFETCH(bool, held);
        DoorPlace place{db::Backend(backend)};
        QVERIFY(place.ready);
        const QString &home = place.home;
        const QString &staff = place.staff;
        db::Connection *const c = place.c.get();
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        FakeTrayIcon::install();
        {
            ScopedMessageScript script({QStringLiteral("yes"), QStringLiteral("no")});
            Feeder feeder(place.external, place.internal);
            glimmet::frmMain window;
            window.show();
            window.Form_Activate();
            QVERIFY(window.extSwipe()->PortOpen() && window.intSwipe()->PortOpen());
            feeder.start();
            QTRY_VERIFY_WITH_TIMEOUT(fixture::storedSwipes(*c).size() >= 4, 30000);
            std::optional<TurnHeld> turn;
            if (held) {
                turn.emplace(staff);
                QTest::qWait(700);
            }
            QSignalSpy closed(&window, &glimmet::frmMain::closed);
            window.close();
            QCOMPARE(closed.size(), 1);
            QVERIFY(!window.extSwipe()->PortOpen() && !window.intSwipe()->PortOpen());
            // The cards go on after the close, as they would until the
            // program ends.
            QTest::qWait(1000);
            feeder.stop();
            turn.reset();
            const QString said = window.logLines().join(QLatin1Char('\n'));
            checkEveryLineKept(home, *c, said, test::fileBytes(programLogPath()));
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(!said.contains(QStringLiteral("came after the door stopped")),
                     qPrintable(said));
            // A card that still reached the stopped queue makes no file and
            // is named, with its read time.
            const QStringList files =
                QDir(home).entryList({QStringLiteral("*.sync")}, QDir::Files);
            const QDateTime readAt(QDate(2026, 5, 6), QTime(7, 8, 9));
            QCOMPARE(window.swipeQueue()->submit(cardOf(1), 1, readAt), quint64(0));
            QCOMPARE(QDir(home).entryList({QStringLiteral("*.sync")}, QDir::Files), files);
            const QString last = window.logLines().last();
            QVERIFY2(last.startsWith(QStringLiteral("The swipe of CARD1 read at 06/05/2026 "
                                                    "07:08:09 came after the door stopped")),
                     qPrintable(last));
            QVERIFY(test::fileBytes(programLogPath()).contains("The swipe of CARD1 read at "
                                                               "06/05/2026 07:08:09 came after"));
        }
        checkLastStart(home, *c);
    }
};

QELM_TEST_MAIN(TestDoorCardsAtStop)
#include "tst_doorcardsatstop.moc"
