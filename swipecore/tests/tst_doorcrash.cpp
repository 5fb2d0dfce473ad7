// The door killed at each of its crash points, and its list damaged, on
// either backend: a door of its own process (swipecore_doorchild, the real
// SwipeQueue) is killed at the point (QELM_FAILPOINT) or by the test, the
// office then removes swipes by SQL, and the door is started again. Every
// swipe of the door's files ends up stored exactly once, none the office
// removed comes back, and each damaged entry of the list is named.
#include "rosterslot.h"
#include "rosterwriter.h"
#include "staffbookkeeping.h"
#include "staffdb/dum.h"
#include "swipefileimport.h"
#include "syncfilereader.h"
#include "syncfilewriter.h"
#include "unstoredledger.h"
#include "blindrecords.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace doorcrash {

const QString Ann = test::guidFor(1);
const QString Bob = test::guidFor(2);
const QString Cy = test::guidFor(3);
const QDate Day(2024, 3, 4);

QDateTime at(const char *time)
{
    return QDateTime(Day, QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss")));
}

QStringList stored(db::Connection &c)
{
    return fixture::storedSwipes(c);
}

// The swipes of the door's files as stored swipes read, sorted.
QStringList fileSwipes(const QString &folder)
{
    const QHash<QString, QString> holders{{QStringLiteral("CARD1"), Ann},
                                          {QStringLiteral("CARD2"), Bob},
                                          {QStringLiteral("CARD3"), Cy},
                                          {QStringLiteral("777777"), Cy}};
    QStringList swipes;
    for (const fixture::FileSwipe &line : fixture::fileSwipes(folder, holders))
        swipes << line.swipe;
    swipes.sort();
    return swipes;
}

int removeAt(db::Connection &c, const QString &time)
{
    return fixture::removeSwipesAt(c, time);
}

// A door process on a folder and a database.
class Door
{
public:
    Door(const QString &folder, const QString &connection, const QByteArray &failpoint = {},
         const QByteArray &full = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
        env.remove(QStringLiteral("QELM_FAILPOINT"));
        env.remove(QStringLiteral("QELM_FAILPOINT_FULL"));
        if (!failpoint.isEmpty())
            env.insert(QStringLiteral("QELM_FAILPOINT"), QString::fromLatin1(failpoint));
        if (!full.isEmpty())
            env.insert(QStringLiteral("QELM_FAILPOINT_FULL"), QString::fromLatin1(full));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(DOOR_CHILD), {folder, connection});
        m_process.waitForStarted(30000);
    }
    ~Door()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    void swipe(const char *card, int code, const char *time)
    {
        m_process.write(QStringLiteral("%1 %2 %3\n")
                            .arg(QLatin1String(card))
                            .arg(code)
                            .arg(at(time).toString(Qt::ISODate))
                            .toUtf8());
    }
    // Waits for lines beginning so until there are count of them, or the
    // door has ended; answers how many there are.
    int waitFor(const QString &start, int count, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        while (said(start).size() < count && m_process.state() != QProcess::NotRunning
               && !deadline.hasExpired()) {
            m_process.waitForReadyRead(50);
            readLines();
        }
        readLines();
        return int(said(start).size());
    }
    QStringList said(const QString &start) const
    {
        QStringList lines;
        for (const QString &line : m_lines)
            if (line.startsWith(start))
                lines << line;
        return lines;
    }
    QString all() const
    {
        return m_lines.join(QLatin1Char('\n')) + QStringLiteral("\n--stderr--\n")
               + QString::fromUtf8(m_errors);
    }
    // Killed at its crash point.
    bool killedThere(int ms = 30000)
    {
        m_process.waitForFinished(ms);
        readLines();
        return m_process.state() == QProcess::NotRunning
               && m_process.exitStatus() == QProcess::CrashExit;
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
        readLines();
    }
    // Stopped, saying it left `left` swipes in its sync file.
    bool stopLeaving(int left)
    {
        const QStringList stopped{QStringLiteral("stopped %1").arg(left)};
        return stop() && said(QStringLiteral("stopped ")) == stopped;
    }
    struct Read
    {
        const char *card;
        int code;
        const char *time;
    };
    void swipes(std::initializer_list<Read> reads)
    {
        for (const Read &read : reads)
            swipe(read.card, read.code, read.time);
    }
    bool stop()
    {
        m_process.write("stop\n");
        const bool ended = m_process.waitForFinished(60000);
        readLines();
        return ended && m_process.exitStatus() == QProcess::NormalExit;
    }

private:
    void readLines()
    {
        m_errors += m_process.readAllStandardError();
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QProcess m_process;
    QStringList m_lines;
    QByteArray m_errors;
};

class tst_DoorCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedOnTheCardsRoad_data();
    void killedOnTheCardsRoad();
    void killedWhileTakingUp_data();
    void killedWhileTakingUp();
    void damagedList_data();
    void damagedList();
    void failedWhileAnswering_data();
    void failedWhileAnswering();
    void failedWithoutTheRightToAddTheColumn();
    void personImportsAfterRemovals_data();
    void personImportsAfterRemovals();
    void personImportSettlesForTheDoor_data();
    void personImportSettlesForTheDoor();
    void oneRefusalHoldsNoOther_data();
    void oneRefusalHoldsNoOther();
    void writersTurnHeldPastTheWait_data();
    void writersTurnHeldPastTheWait();
    void anUnknownCardFoundOnceRegistered_data();
    void anUnknownCardFoundOnceRegistered();
    void anUnknownCardBeforeTheDoorEnds_data();
    void anUnknownCardBeforeTheDoorEnds();
    void aCardReadingAsAUserIdIsNoSwipe_data();
    void aCardReadingAsAUserIdIsNoSwipe();
    void aStopDuringTheCatchUp_data();
    void aStopDuringTheCatchUp();
    void stopsDuringTheWholeFilesCatchUp_data();
    void stopsDuringTheWholeFilesCatchUp();
    void aStopWhileAStretchsRowsAreWritten_data();
    void aStopWhileAStretchsRowsAreWritten();
    void aDoorOnItsListAlone_data();
    void aDoorOnItsListAlone();
    void aSwipeSetAsideOnTheListAlone_data();
    void aSwipeSetAsideOnTheListAlone();
    void aDoorThatMayNotUseTheMarksTakesUpNothing_data();
    void aDoorThatMayNotUseTheMarksTakesUpNothing();
    void whatADoorStoredWithoutTheMarksReachesThem_data();
    void whatADoorStoredWithoutTheMarksReachesThem();
    void whatADoorStoredBeforeTheMarksTableReachesIt_data();
    void whatADoorStoredBeforeTheMarksTableReachesIt();
    void anEarlierFileTakenUpBeforeTheMarksTable_data();
    void anEarlierFileTakenUpBeforeTheMarksTable();
    void aFileRetriedAcrossTheUpgradeKeepsItsUnknownLine_data();
    void aFileRetriedAcrossTheUpgradeKeepsItsUnknownLine();
    void aLineWhoseRecordCannotBeWrittenIsTakenUpAgain_data();
    void aLineWhoseRecordCannotBeWrittenIsTakenUpAgain();
    void anUnknownCardsLineBeforeARefusedOne_data();
    void anUnknownCardsLineBeforeARefusedOne();
    void anUnknownCardsLineInAnEarlierPiece_data();
    void anUnknownCardsLineInAnEarlierPiece();
    void aListAheadOfTheDatabasesMarks_data();
    void aListAheadOfTheDatabasesMarks();
    void aUserIdReadBeforeTheStaffIsNoSwipeAfterAKill_data();
    void aUserIdReadBeforeTheStaffIsNoSwipeAfterAKill();
    void killedAsALineIsRecordedBesideTheList_data();
    void killedAsALineIsRecordedBesideTheList();
    void killedAsALateLineIsMarked_data();
    void killedAsALateLineIsMarked();
    void killedOnTheLineByLineRoad_data();
    void killedOnTheLineByLineRoad();
    void aRunOnAnotherCopyOfTheDatabase_data() { test::backendRows(); }
    void aRunOnAnotherCopyOfTheDatabase();

private:
    struct Site
    {
        std::unique_ptr<test::ScratchDatabases> places;
        QString connection;
        std::unique_ptr<db::Connection> c;
        std::unique_ptr<QTemporaryDir> folder;
        QString path() const { return folder->path(); }
    };
    static Site makeSite(int backend);
    // A site of version 13 that no door of that version opened: no
    // tblDoorSettled until its owner's upgrade (upgradeByOwner).
    static Site siteWithoutMarks(int backend);
    static void upgradeByOwner(Site &site);
    // A site whose marks' table is as an earlier version left it (none, or
    // without its later columns: a database of version 13), or as this
    // version makes it.
    static Site siteWithMarksTable(int backend, const QString &table);
    // Three swipes of Ann stored, then one of Bob read while another
    // program holds the writers' turn, and the door killed.
    // full: QELM_FAILPOINT_FULL for it. What it said.
    static QString leaveOneWaiting(Site &site, const QByteArray &full = {});
    // Ann's 14:09:05 stored, then, while another program holds the writers'
    // turn, the reads, and the door killed once their lines are written.
    static void killedWithReadsWaiting(Site &site, std::initializer_list<Door::Read> reads);
    // A door started again stores what waits before a swipe of its own
    // (14:10:00), and ends; what it said.
    static QString startAgain(Site &site);
    static QStringList expected(Site &site, const QStringList &removedTimes);
};

tst_DoorCrash::Site tst_DoorCrash::makeSite(int backend)
{
    Site site;
    site.places = std::make_unique<test::ScratchDatabases>(db::Backend(backend));
    const QString location = site.places->location(QStringLiteral("door"));
    site.connection = test::ScratchDatabases::connectionString(location);
    site.c = test::makeStaffDatabase(location);
    test::addStaffMember(*site.c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*site.c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    site.folder = std::make_unique<QTemporaryDir>();
    return site;
}

tst_DoorCrash::Site tst_DoorCrash::siteWithoutMarks(int backend)
{
    Site site = makeSite(backend);
    site.c->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
    site.c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    return site;
}

void tst_DoorCrash::upgradeByOwner(Site &site)
{
    DUM owner;
    owner.setDBCnn(site.c.get());
    owner.CheckDatabaseVersion();
}

QString tst_DoorCrash::leaveOneWaiting(Site &site, const QByteArray &full)
{
    Door door(site.path(), site.connection, {}, full);
    door.swipe("CARD1", 1, "14:09:05");
    door.swipe("CARD1", 2, "14:09:07");
    door.swipe("CARD1", 1, "14:09:08");
    if (door.waitFor(QStringLiteral("recorded "), 3) != 3)
        return door.all();
    std::unique_ptr<db::Connection> other(db::Connection::open(site.connection));
    db::Transaction turn(*other);
    RosterWriter::takeTurn(*other);
    door.swipe("CARD2", 2, "14:09:10");
    // Its line is on the disk once submit has answered.
    door.waitFor(QStringLiteral("submitted "), 4);
    QTest::qWait(300);
    door.kill();
    return door.all();
}

void tst_DoorCrash::killedWithReadsWaiting(Site &site, std::initializer_list<Door::Read> reads)
{
    Door door(site.path(), site.connection);
    door.swipe("CARD1", 1, "14:09:05");
    QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
    std::unique_ptr<db::Connection> other(db::Connection::open(site.connection));
    db::Transaction turn(*other);
    RosterWriter::takeTurn(*other);
    door.swipes(reads);
    // Their lines are on the disk once submit has answered.
    QCOMPARE(door.waitFor(QStringLiteral("submitted "), int(reads.size()) + 1),
             int(reads.size()) + 1);
    QTest::qWait(300);
    door.kill();
}

QString tst_DoorCrash::startAgain(Site &site)
{
    Door door(site.path(), site.connection);
    door.swipe("CARD2", 1, "14:10:00");
    const int recorded = door.waitFor(QStringLiteral("recorded "), 1);
    const bool stopped = door.stop();
    if (recorded != 1 || !stopped)
        qWarning("%s", qPrintable(door.all()));
    return door.all();
}

QStringList tst_DoorCrash::expected(Site &site, const QStringList &removedTimes)
{
    QStringList swipes;
    for (const QString &swipe : fileSwipes(site.path()))
        if (!removedTimes.contains(swipe.section(QLatin1Char('|'), 1, 1)))
            swipes << swipe;
    return swipes;
}

// A row for each case on each backend, the case in a text column.
void caseRows(const char *column, std::initializer_list<const char *> cases)
{
    test::backendCaseRows(column, cases);
}

// A row for each point on each backend.
void pointRows(const QList<QByteArray> &points)
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QByteArray>("point");
    for (const auto &[backend, name] :
         {std::pair{db::Backend::SQLite, "sqlite"}, std::pair{db::Backend::PostgreSQL, "postgres"}})
        for (const QByteArray &point : points)
            QTest::addRow("%s %s", name, point.constData()) << int(backend) << point;
}

void tst_DoorCrash::killedOnTheCardsRoad_data()
{
    // The third swipe meets the point; the list is added to at the first.
    pointRows({"door-line-before:3", "door-line-written:3", "door-line-synced:3", "list-add-before",
               "list-add-written", "list-add-synced", "door-commit-before:3", "door-commit-after:3",
               "list-settle-before:3", "list-settle-after:3"});
}

// Killed at a point of a card's road; the office removes 14:09:07 and
// 14:09:08 wherever they were stored; started again, the door stores each
// swipe of its file that the database never stored, once.
void tst_DoorCrash::killedOnTheCardsRoad()
{
    QELM_FETCH_BACKEND();
    QFETCH(QByteArray, point);
    Site site = makeSite(backend);
    {
        Door door(site.path(), site.connection, point);
        door.swipe("CARD1", 1, "14:09:05");
        door.waitFor(QStringLiteral("recorded "), 1);
        door.swipe("CARD1", 2, "14:09:07");
        door.waitFor(QStringLiteral("recorded "), 2);
        door.swipe("CARD1", 1, "14:09:08");
        QVERIFY2(door.killedThere(), qPrintable(door.all()));
    }
    QStringList removedTimes;
    for (const QString &time : {QStringLiteral("14:09:07"), QStringLiteral("14:09:08")})
        if (removeAt(*site.c, time) > 0)
            removedTimes << time;
    // Stored before the kill: the second, and the third once committed.
    QCOMPARE(removedTimes.size(),
             point.startsWith("list-add")                                               ? 0
             : point.startsWith("door-commit-after") || point.startsWith("list-settle") ? 2
                                                                                        : 1);
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, removedTimes));
    QVERIFY2(stored(*site.c).contains(QStringLiteral("%1|14:10:00|1").arg(Bob)), qPrintable(said));
    QVERIFY2(fixture::listedWaiting(site.path()).isEmpty(),
             qPrintable(said));
}

void tst_DoorCrash::killedWhileTakingUp_data()
{
    pointRows({"review-rewrite-before", "review-rewrite-after", "catchup-commit-before",
               "catchup-commit-after", "catchup-settle-after"});
}

// An earlier run left 14:09:10 waiting; the next start is killed at a point
// of its review or its catch-up, the office removes 14:09:07 and whatever
// the catch-up stored of 14:09:10, and a third start brings neither back.
void tst_DoorCrash::killedWhileTakingUp()
{
    QELM_FETCH_BACKEND();
    QFETCH(QByteArray, point);
    Site site = makeSite(backend);
    const QString first = leaveOneWaiting(site);
    QVERIFY2(first.contains(QStringLiteral("submitted 4")), qPrintable(first));
    {
        Door door(site.path(), site.connection, point);
        QVERIFY2(door.killedThere(), qPrintable(door.all()));
    }
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:07")), 1);
    const int taken = removeAt(*site.c, QStringLiteral("14:09:10"));
    QCOMPARE(taken,
             point.startsWith("catchup-commit-after") || point == "catchup-settle-after" ? 1 : 0);
    QStringList removedTimes{QStringLiteral("14:09:07")};
    if (taken > 0)
        removedTimes << QStringLiteral("14:09:10");
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, removedTimes));
    if (taken == 0)
        QVERIFY2(said.contains(QStringLiteral("was imported from line 6: 1 swipe stored.")),
                 qPrintable(said));
}

void tst_DoorCrash::damagedList_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("named");
    const QList<std::pair<QByteArray, QString>> damages{
        {"past its end", QStringLiteral("it says line 99 is settled, but the file ends at line 6")},
        {"a bad byte in the name", QStringLiteral("its check does not fit what it holds")},
        {"a negative line", QStringLiteral("its check does not fit what it holds")},
        {"a cut line", QStringLiteral("(it is cut off)")},
        // Ended since by the next door's line for its own file.
        {"a cut line ended", QStringLiteral("(it is cut off)")},
        {"escapes in the name", QStringLiteral("\\x1b]0;pwned\\x07")},
        {"no list", QStringLiteral("is not in ")},
        {"full disk at the listing", QStringLiteral("is not in ")},
    };
    for (const auto &[backend, name] :
         {std::pair{db::Backend::SQLite, "sqlite"}, std::pair{db::Backend::PostgreSQL, "postgres"}})
        for (const auto &[damage, named] : damages)
            QTest::addRow("%s %s", name, damage.constData()) << int(backend) << damage << named;
}

// An earlier run left 14:09:10 waiting and its list is damaged since (or
// was never written: a full disk); the office removes 14:09:07. The next
// start stores 14:09:10 once, brings 14:09:07 not back and names the entry.
void tst_DoorCrash::damagedList()
{
    QELM_FETCH_BACKEND();
    QFETCH(QByteArray, damage);
    QFETCH(QString, named);
    Site site = makeSite(backend);
    const QString list = QDir(site.path()).filePath(UnstoredLedger::fileName());
    if (damage == "full disk at the listing") {
        const QString first = leaveOneWaiting(site, "list-write:1000");
        QVERIFY2(first.contains(QStringLiteral("cannot be listed in %1: No space left on "
                                               "device. It is tried again at each swipe")
                                    .arg(list)),
                 qPrintable(first));
        QVERIFY(!QFileInfo::exists(list));
    } else {
        const QString first = leaveOneWaiting(site);
        QVERIFY2(first.contains(QStringLiteral("submitted 4")), qPrintable(first));
        const QByteArray record = test::fileBytes(list);
        QCOMPARE(record.size(), UnstoredLedger::recordSize);
        QByteArray damaged = record;
        if (damage == "past its end") {
            damaged = UnstoredLedger::record(QStringLiteral("20240304-1.sync"), 99);
        } else if (damage == "a bad byte in the name") {
            damaged[3] = 'x';
        } else if (damage == "a negative line") {
            damaged.replace(42, 12, "-00000000005");
        } else if (damage == "a cut line") {
            damaged = record.left(30);
        } else if (damage == "a cut line ended") {
            damaged = record.left(30) + '\n';
        } else if (damage == "escapes in the name") {
            damaged = "\x1b]0;pwned\x07" + record.mid(10);
        } else if (damage == "no list") {
            damaged.clear();
        }
        if (damaged.isEmpty())
            QVERIFY(QFile::remove(list));
        else
            test::writeBytes(list, damaged);
    }
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:07")), 1);
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:07")}));
    QVERIFY2(said.contains(named), qPrintable(said));
    // Nothing of a line's own words reaches the log raw.
    QVERIFY2(!said.contains(QLatin1Char('\x1b')), qPrintable(said));
}

// A trigger of the database refuses Bob's rows, or no longer does.
void refuseBob(db::Connection &c, bool refuse)
{
    fixture::refuseRows(c, Bob, refuse, QStringLiteral("Bob refused"));
}

void tst_DoorCrash::failedWhileAnswering_data()
{
    caseRows("how", {"stopped", "killed", "taken in the run", "taken while the door idles",
                     "an older table", "imported by a person", "refused at the next start too"});
}

// The database refuses Bob's 14:09:10 with an error while it answers: the
// swipe is not given up but waits, unsettled, and Ann's swipes after it are
// stored. Once the database takes Bob's rows again, his swipe is stored
// once: in the run (after a later swipe), or at the next start, which
// brings back none of Ann's that the office removed (14:09:12).
void tst_DoorCrash::failedWhileAnswering()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, how);
    // The marks' table as an older version made it, which the owner's
    // upgrade gives the unsettled lines before the door starts.
    const bool older = how == QLatin1String("an older table");
    Site site = older ? siteWithMarksTable(backend,
                                           QStringLiteral("without UnsettledLines and UnknownLines"))
                      : makeSite(backend);
    if (older)
        upgradeByOwner(site);
    refuseBob(*site.c, true);
    const QString bob = QStringLiteral("%1|14:09:10|2").arg(Bob);
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        door.swipe("CARD2", 2, "14:09:10");
        door.swipe("CARD1", 2, "14:09:12");
        door.swipe("CARD1", 1, "14:09:14");
        // Ann's three stored; Bob's said to wait, not given up.
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 3), 3);
        QCOMPARE(
            door.said(QStringLiteral("recorded ")),
            QStringList({QStringLiteral("recorded 1 stored"), QStringLiteral("recorded 3 stored"),
                         QStringLiteral("recorded 4 stored")}));
        QVERIFY2(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1) == 1,
                 qPrintable(door.all()));
        QVERIFY2(door.all().contains(QStringLiteral("20240304-1.sync (line 4): the database "
                                                    "could not store it (")),
                 qPrintable(door.all()));
        // The line quotes the first line of the database's words, not the
        // statement tried after them.
        const QStringList waits = door.said(QStringLiteral("noted The swipe of CARD2"));
        QCOMPARE(waits.size(), 1);
        QVERIFY2(waits.first().contains(QStringLiteral("Bob refused). The swipes after it")),
                 qPrintable(waits.first()));
        QVERIFY2(!waits.first().contains(QStringLiteral("Statement")), qPrintable(waits.first()));
        QVERIFY(!stored(*site.c).contains(bob));
        if (how == QLatin1String("taken in the run")) {
            refuseBob(*site.c, false);
            // Past the wait between tries of a swipe set aside.
            QTest::qWait(400);
            door.swipe("CARD1", 2, "14:09:20");
            QCOMPARE(door.waitFor(QStringLiteral("recorded "), 5), 5);
            QVERIFY2(door.said(QStringLiteral("recorded 2 "))
                         .contains(QStringLiteral("recorded 2 stored")),
                     qPrintable(door.all()));
            QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
        } else if (how == QLatin1String("taken while the door idles")) {
            // No later swipe comes: the door tries it again by itself
            // (30 of its 200 ms retry intervals apart).
            refuseBob(*site.c, false);
            QCOMPARE(door.waitFor(QStringLiteral("recorded "), 4, 20000), 4);
            QVERIFY2(door.said(QStringLiteral("recorded 2 "))
                         .contains(QStringLiteral("recorded 2 stored")),
                     qPrintable(door.all()));
            QVERIFY(stored(*site.c).contains(bob));
            QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
        } else if (how == QLatin1String("killed")) {
            door.kill();
        } else {
            // Told it stays in the sync file for the next start.
            QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
        }
    }
    if (how == QLatin1String("refused at the next start too")) {
        // The catch-up fails as the swipe did: the file stays listed.
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1), 1);
        QVERIFY(door.stop());
        QVERIFY2(
            door.said(QStringLiteral("settled "))
                .constFirst()
                .endsWith(QStringLiteral("It stays listed: the swipes that wait are tried again "
                                         "after a later swipe is stored, and at the latest at "
                                         "the next start.")),
            qPrintable(door.all()));
        QVERIFY(!stored(*site.c).contains(bob));
        QVERIFY(QFileInfo::exists(QDir(site.path()).filePath(UnstoredLedger::fileName())));
    }
    const bool takenInRun = how.startsWith(QLatin1String("taken "));
    if (!takenInRun)
        refuseBob(*site.c, false);
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:12")), 1);
    if (how == QLatin1String("imported by a person")) {
        // Rotavo <file>.sync before the door starts again: Bob's line only.
        const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
        const SwipeImportSummary summary = SwipeFileImport::runPastMarks(*site.c, file);
        QVERIFY2(summary.imported, qPrintable(summary.text()));
        QCOMPARE(summary.stored, qint64(1));
        QCOMPARE(summary.alreadyThere, qint64(0));
        QCOMPARE(summary.passedOver, qint64(3));
        QVERIFY(stored(*site.c).contains(bob));
    }
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:12")}));
    QCOMPARE(stored(*site.c).count(bob), 1);
    if (!takenInRun && how != QLatin1String("imported by a person"))
        QVERIFY2(said.contains(QStringLiteral("was imported from line 7 (and line 4, not settled "
                                              "before): 1 swipe stored.")),
                 qPrintable(said));
    QVERIFY2(fixture::listedWaiting(site.path()).isEmpty(),
             qPrintable(said));
    if (how == QLatin1String("an older table"))
        QVERIFY(StaffBookkeeping::hasDoorUnsettledLines(*site.c));
}

// The marks' table as an older version made it, owned by the database's
// maker, and a door that logs in as a role which may read and write the
// tables but not add UnsettledLines (PostgreSQL). The database refuses
// Bob's 14:09:10 while it answers; Ann's after it are stored, and the mark
// stays before Bob's line, as the door says. At the next start Bob's swipe
// is stored once and Ann's after it are taken up again: none doubled, but
// the 14:09:12 the office removed comes back.
void tst_DoorCrash::failedWithoutTheRightToAddTheColumn()
{
    QELM_REQUIRE_POSTGRES();
    Site site = makeSite(int(db::Backend::PostgreSQL));
    site.c->execute(QStringLiteral("DROP TABLE IF EXISTS tblDoorSettled"));
    site.c->execute(QStringLiteral("CREATE TABLE tblDoorSettled (FileName text NOT NULL, "
                                   "FileKey text NOT NULL, SettledLine bigint NOT NULL, "
                                   "SettledBytes bigint NOT NULL, Door text, "
                                   "SettledAt VARCHAR(19))"));
    site.c->execute(QStringLiteral("CREATE UNIQUE INDEX idxDoorSettled ON tblDoorSettled "
                                   "(FileName, FileKey)"));
    // Its password the suite's own, which libpq takes from PGPASSWORD.
    const QString role = QStringLiteral("qelm_door_%1")
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    site.c->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                        .arg(role, qEnvironmentVariable("PGPASSWORD")));
    const auto dropRole = qScopeGuard([&] {
        site.c->execute(QStringLiteral("DROP OWNED BY %1").arg(role));
        site.c->execute(QStringLiteral("DROP ROLE %1").arg(role));
    });
    site.c->execute(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
            .arg(role));
    site.c->execute(
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
    site.connection =
        QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                 db::ConnectionString::parse(site.connection).value(QStringLiteral("Database")),
                 role);
    refuseBob(*site.c, true);
    const QString bob = QStringLiteral("%1|14:09:10|2").arg(Bob);
    const QString file = QStringLiteral("20240304-1.sync");
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        door.swipe("CARD2", 2, "14:09:10");
        door.swipe("CARD1", 2, "14:09:12");
        door.swipe("CARD1", 1, "14:09:14");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 3), 3);
        QVERIFY2(door.said(QStringLiteral("recorded ")).join(' ')
                     == QStringLiteral("recorded 1 stored recorded 3 stored recorded 4 stored"),
                 qPrintable(door.all()));
        QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
        const QString noted = door.said(QStringLiteral("noted The swipe of CARD2")).constFirst();
        QVERIFY2(noted.contains(QStringLiteral("(line 4): the database could not store it (")),
                 qPrintable(noted));
        QVERIFY2(noted.endsWith(QStringLiteral(
                     " The database's mark of the file cannot name it as waiting (tblDoorSettled "
                     "has no UnsettledLines until the owner's upgrade adds it), so the mark stays "
                     "before it: the next start takes up the swipes after it again too, storing "
                     "none twice, but one the office removes meanwhile comes back.")),
                 qPrintable(noted));
        QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
    }
    QVERIFY(!StaffBookkeeping::hasDoorUnsettledLines(*site.c));
    // The mark stopped at Ann's 14:09:05, the line before Bob's.
    QCOMPARE(site.c
                 ->scalar(QStringLiteral("SELECT SettledLine FROM tblDoorSettled WHERE "
                                         "FileName = ?"),
                          {file})
                 .toLongLong(),
             qint64(3));
    QVERIFY(!stored(*site.c).contains(bob));
    refuseBob(*site.c, false);
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:12")), 1);
    const QString said = startAgain(site);
    // Every swipe of the file once, 14:09:12 back among them.
    QCOMPARE(stored(*site.c), expected(site, {}));
    QCOMPARE(stored(*site.c).count(bob), 1);
    QVERIFY2(said.contains(QStringLiteral("was imported from line 4: 2 swipes stored, 1 already "
                                          "there.")),
             qPrintable(said));
    QCOMPARE(site.c
                 ->scalar(QStringLiteral("SELECT SettledLine FROM tblDoorSettled WHERE "
                                         "FileName = ?"),
                          {file})
                 .toLongLong(),
             qint64(6));
    QVERIFY2(fixture::listedWaiting(site.path()).isEmpty(),
             qPrintable(said));
}

void tst_DoorCrash::personImportsAfterRemovals_data()
{
    caseRows("file", {"the door's", "a copy under another name", "another door's"});
}

// An earlier run stored Ann's three and left Bob's 14:09:10 waiting; the
// office removes 14:09:07. A person imports the door's file (Rotavo
// <file>.sync, as docs/site.md sends files left for a person): what the door
// settled is passed over and said, so 14:09:07 stays removed and Bob's is
// stored. A file the marks do not know is imported whole, as before.
void tst_DoorCrash::personImportsAfterRemovals()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, file);
    Site site = makeSite(backend);
    const QString first = leaveOneWaiting(site);
    QVERIFY2(first.contains(QStringLiteral("submitted 4")), qPrintable(first));
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:07")), 1);
    const QString doors = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    QString path = doors;
    QTemporaryDir elsewhere;
    if (file == QLatin1String("a copy under another name")) {
        path = elsewhere.filePath(QStringLiteral("left.sync"));
        QVERIFY(QFile::copy(doors, path));
    } else if (file == QLatin1String("another door's")) {
        // Of the same name, its first line another swipe.
        path = elsewhere.filePath(QStringLiteral("20240304-1.sync"));
        QByteArray bytes = test::fileBytes(doors);
        bytes.replace("14:09:05", "14:09:04");
        test::writeBytes(path, bytes);
    }
    const SwipeImportSummary summary = SwipeFileImport::runPastMarks(*site.c, path);
    QVERIFY2(summary.imported, qPrintable(summary.text()));
    const QString bob = QStringLiteral("%1|14:09:10|2").arg(Bob);
    QVERIFY(stored(*site.c).contains(bob));
    if (file == QLatin1String("the door's")) {
        QCOMPARE(summary.stored, qint64(1));
        QCOMPARE(summary.passedOver, qint64(3));
        QCOMPARE(summary.text(),
                 QStringLiteral("The swipe file %1 was imported from line 6: 1 swipe stored. 3 "
                                "swipes were passed over: they were settled before (stored by "
                                "the door that wrote the file, an import or the synchroniser, "
                                "or refused by the database), and the office may have removed "
                                "some since.")
                     .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:07")}));
    } else {
        // Whole: 14:09:07 back, the rest already there.
        QCOMPARE(summary.afterLine, qint64(0));
        QCOMPARE(summary.stored, qint64(file == QLatin1String("another door's") ? 3 : 2));
        QVERIFY(!summary.text().contains(QStringLiteral("passed over")));
        QVERIFY(stored(*site.c).contains(QStringLiteral("%1|14:09:07|2").arg(Ann)));
    }
    QCOMPARE(stored(*site.c).count(bob), 1);
}

void tst_DoorCrash::personImportSettlesForTheDoor_data()
{
    caseRows("how", {"killed with a swipe after the mark", "stopped with a swipe set aside",
                     "killed with a swipe set aside", "running with a swipe set aside"});
}

// Bob's 14:09:10 waits in the door's file (after the mark, or set aside
// while the database refused it); a person imports the file (Rotavo
// <file>.sync), which stores it, and the office then removes it. Neither
// the running door's retry nor its next start brings it back: the import
// recorded what it stored in the file's mark.
void tst_DoorCrash::personImportSettlesForTheDoor()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, how);
    Site site = makeSite(backend);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const QString bob = QStringLiteral("%1|14:09:10|2").arg(Bob);
    // The person's import, and the office's removal of what it stored.
    const auto importAndRemove = [&](qint64 passedOver) {
        const SwipeImportSummary summary = SwipeFileImport::runPastMarks(*site.c, file);
        QVERIFY2(summary.imported, qPrintable(summary.text()));
        QCOMPARE(summary.stored, qint64(1));
        QCOMPARE(summary.passedOver, passedOver);
        QCOMPARE(stored(*site.c).count(bob), 1);
        QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:10")), 1);
    };
    if (how == QLatin1String("killed with a swipe after the mark")) {
        const QString first = leaveOneWaiting(site);
        QVERIFY2(first.contains(QStringLiteral("submitted 4")), qPrintable(first));
        importAndRemove(3);
        QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:07")), 1);
        const QString said = startAgain(site);
        QCOMPARE(stored(*site.c),
                 expected(site, {QStringLiteral("14:09:07"), QStringLiteral("14:09:10")}));
        return;
    }
    refuseBob(*site.c, true);
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        door.swipe("CARD2", 2, "14:09:10");
        door.swipe("CARD1", 2, "14:09:12");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
        QVERIFY2(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1) == 1,
                 qPrintable(door.all()));
        if (how == QLatin1String("running with a swipe set aside")) {
            // Past the retry that follows 14:09:12, and well before the
            // next one of an idle door.
            QTest::qWait(1000);
            refuseBob(*site.c, false);
            importAndRemove(2);
            // A later swipe stored: the one set aside is tried again, and
            // the mark says the person's import settled it.
            door.swipe("CARD1", 1, "14:09:20");
            QCOMPARE(door.waitFor(QStringLiteral("recorded "), 4), 4);
            QVERIFY2(door.said(QStringLiteral("recorded 2 ")) == QStringList{"recorded 2 stored"},
                     qPrintable(door.all()));
            QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
        } else if (how == QLatin1String("killed with a swipe set aside")) {
            door.kill();
        } else {
            QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
        }
    }
    QVERIFY(!stored(*site.c).contains(bob));
    if (how != QLatin1String("running with a swipe set aside")) {
        refuseBob(*site.c, false);
        importAndRemove(2);
    }
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:10")}));
    QVERIFY2(!said.contains(QStringLiteral("settled 20240304-1.sync")), qPrintable(said));
    QVERIFY2(fixture::listedWaiting(site.path()).isEmpty(),
             qPrintable(said));
}

void backendRows()
{
    QTest::addColumn<int>("backend");
    QTest::addRow("sqlite") << int(db::Backend::SQLite);
    QTest::addRow("postgres") << int(db::Backend::PostgreSQL);
}

void tst_DoorCrash::oneRefusalHoldsNoOther_data()
{
    backendRows();
}

// A trigger refuses Bob's rows for good and Cy's for a while. In the run,
// Bob's 14:09:10 and Cy's 14:09:11 are set aside and Ann's after them
// stored; once Cy's rows are taken, the retry that follows Ann's next swipe
// stores Cy's though Bob's still fails. Killed with Ann's 14:09:30 and Cy's
// 14:09:31 after the mark, the next start stores Ann's alone, line by line,
// and Cy's once his rows are taken, after the start's first swipe; and once
// Bob's rows are taken, the start after it Bob's: every swipe once, none the
// office removed brought back.
void tst_DoorCrash::oneRefusalHoldsNoOther()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("CARD3"));
    const auto refuseCy = [&](bool refuse) {
        fixture::refuseRows(*site.c, Cy, refuse, QStringLiteral("Cy refused"),
                            QStringLiteral("cy"));
    };
    refuseBob(*site.c, true);
    refuseCy(true);
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        door.swipes({{"CARD2", 2, "14:09:10"}, {"CARD3", 2, "14:09:11"}, {"CARD1", 2, "14:09:12"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
        QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD"), 2), 2);
        refuseCy(false);
        door.swipe("CARD1", 1, "14:09:20");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 3), 3);
        // The retry follows that stored swipe, well before an idle door's.
        QVERIFY2(door.waitFor(QStringLiteral("recorded "), 4, 3000) == 4, qPrintable(door.all()));
        QCOMPARE(door.said(QStringLiteral("recorded 3 ")), QStringList{"recorded 3 stored"});
        QVERIFY(door.said(QStringLiteral("recorded 2 ")).isEmpty());
        // Ann's next two wait after the mark while another program holds the
        // writers' turn, and the door is killed.
        refuseCy(true);
        std::unique_ptr<db::Connection> other(db::Connection::open(site.connection));
        db::Transaction turn(*other);
        RosterWriter::takeTurn(*other);
        door.swipe("CARD1", 2, "14:09:30");
        door.swipe("CARD3", 1, "14:09:31");
        QCOMPARE(door.waitFor(QStringLiteral("submitted "), 7), 7);
        QTest::qWait(300);
        door.kill();
    }
    const QString ann30 = QStringLiteral("%1|14:09:30|2").arg(Ann);
    const QString cy11 = QStringLiteral("%1|14:09:11|2").arg(Cy);
    const QString cy31 = QStringLiteral("%1|14:09:31|1").arg(Cy);
    const QString bob = QStringLiteral("%1|14:09:10|2").arg(Bob);
    QVERIFY(stored(*site.c).contains(cy11));
    QVERIFY(!stored(*site.c).contains(ann30));
    // The start: Bob's and Cy's refused, Ann's stored all the same; once
    // Cy's rows are taken, the retry that follows the start's first swipe
    // stored stores Cy's.
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1), 1);
        const QString said = door.said(QStringLiteral("settled ")).constFirst();
        QVERIFY2(said.startsWith(QStringLiteral("settled 20240304-1.sync stored The swipe file ")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("was imported from line 8 (and line 4, not "
                                              "settled before): 1 swipe stored, 2 the database "
                                              "could not store now.\\n\\nThe database "
                                              "answered but could not store these now; each "
                                              "waits alone and is tried again:\\nLine 4: ")),
                 qPrintable(said));
        // The database's first words, whatever each backend puts before them.
        QVERIFY2(said.contains(QRegularExpression(QStringLiteral(
                     "Line 4: [^\\\\]*Bob refused: [^\\\\]*,14:09:10,2\\\\nLine 9: "
                     "[^\\\\]*Cy refused: "))),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Statement")), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("It stays listed: the swipes that wait are tried "
                                              "again after a later swipe is stored, and at the "
                                              "latest at the next start.")),
                 qPrintable(said));
        QVERIFY(stored(*site.c).contains(ann30));
        QVERIFY(!stored(*site.c).contains(cy31));
        refuseCy(false);
        door.swipe("CARD1", 1, "14:09:40");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        QVERIFY2(door.waitFor(QStringLiteral("noted The swipe file "), 1, 3000) == 1,
                 qPrintable(door.all()));
        QVERIFY2(door.said(QStringLiteral("noted The swipe file "))
                     .constFirst()
                     .contains(QStringLiteral("1 swipe stored, 1 the database could not store "
                                              "now.")),
                 qPrintable(door.all()));
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    QVERIFY(stored(*site.c).contains(cy31));
    // The office removes two of Ann's that were stored, and Cy's that the
    // retry in the run stored: that road settled it as well, so neither a
    // person's import of the file nor the next start brings it back.
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:12")), 1);
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:30")), 1);
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:31")), 1);
    const QStringList removed{QStringLiteral("14:09:12"), QStringLiteral("14:09:30"),
                              QStringLiteral("14:09:31")};
    QVERIFY(!stored(*site.c).contains(bob));
    refuseBob(*site.c, false);
    // Bob's line alone is not settled: a person's import stores it alone.
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(
        *site.c, QDir(site.path()).filePath(QStringLiteral("20240304-1.sync")));
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0,
             qPrintable(person.text()));
    QVERIFY2(person.text().contains(QStringLiteral("(and line 4, not settled before): 1 swipe "
                                                   "stored.")),
             qPrintable(person.text()));
    QVERIFY(!stored(*site.c).contains(cy31));
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, removed));
    QCOMPARE(stored(*site.c).count(bob), 1);
    QVERIFY2(fixture::listedWaiting(site.path()).isEmpty(),
             qPrintable(said));
}

void tst_DoorCrash::writersTurnHeldPastTheWait_data()
{
    backendRows();
}

// Another program holds a write lock of the database (BEGIN IMMEDIATE on
// SQLite, LOCK TABLE on PostgreSQL) past the door's wait: the swipe is set
// aside within the bound, said with the database's first words, and stored
// once the lock is let go, after the next swipe.
void tst_DoorCrash::writersTurnHeldPastTheWait()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    Door door(site.path(), site.connection);
    door.swipe("CARD1", 1, "14:09:05");
    QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
    QElapsedTimer held;
    {
        std::unique_ptr<db::Connection> other(db::Connection::open(site.connection));
        db::Transaction lock(*other);
        if (other->backend() == db::Backend::PostgreSQL)
            other->execute(QStringLiteral("LOCK TABLE tblRoster"));
        held.start();
        door.swipe("CARD1", 2, "14:09:07");
        QVERIFY2(door.waitFor(QStringLiteral("noted The swipe of CARD1"), 1, 30000) == 1,
                 qPrintable(door.all()));
        // Two rounds 200 ms apart, each of two tries that wait 2 s.
        const qint64 waited = held.elapsed();
        QVERIFY2(waited >= 4 * 2000 && waited < 4 * 2000 + 200 + 3000,
                 qPrintable(QString::number(waited)));
        const QString noted = door.said(QStringLiteral("noted The swipe of CARD1")).constFirst();
        QVERIFY2(noted.contains(QStringLiteral("(line 4): the database could not store it (")),
                 qPrintable(noted));
        QVERIFY2(noted.contains(other->backend() == db::Backend::PostgreSQL
                                    ? QStringLiteral("lock timeout")
                                    : QStringLiteral("database is locked")),
                 qPrintable(noted));
        QVERIFY2(!noted.contains(QStringLiteral("Statement")), qPrintable(noted));
    }
    door.swipe("CARD1", 1, "14:09:09");
    QCOMPARE(door.waitFor(QStringLiteral("recorded "), 3, 10000), 3);
    QCOMPARE(door.said(QStringLiteral("recorded 2 ")), QStringList{"recorded 2 stored"});
    QVERIFY(door.stop());
    QCOMPARE(stored(*site.c), expected(site, {}));
}

void tst_DoorCrash::anUnknownCardFoundOnceRegistered_data()
{
    caseRows("when", {"a swipe stored after it", "the last before the stop"});
}

// A new starter's card (777777) read before the office registered it: the
// door refuses it as unknown and goes on. Once the card is given to the
// new member, a person's import of the door's file stores that swipe, says
// so, and brings back nothing the office removed. Where no swipe stored
// after it moved the mark past it, the next start asks again and keeps it
// for the person the same way.
void tst_DoorCrash::anUnknownCardFoundOnceRegistered()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, when);
    Site site = makeSite(backend);
    const bool last = when == QLatin1String("the last before the stop");
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        door.swipe("777777", 1, "14:09:06");
        if (!last)
            door.swipe("CARD1", 2, "14:09:07");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), last ? 2 : 3), last ? 2 : 3);
        QCOMPARE(door.said(QStringLiteral("recorded 2 ")), QStringList{"recorded 2 not"});
        QVERIFY2(door.stop(), qPrintable(door.all()));
    }
    if (last) {
        // The next start asks again: still unknown.
        const QString said = startAgain(site);
        QVERIFY2(said.contains(QStringLiteral("no staff member has the identifier '777777'")),
                 qPrintable(said));
    }
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:05")), 1);
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0,
             qPrintable(person.text()));
    QVERIFY2(person.text().contains(QStringLiteral(
                 "(and line 4, whose card no staff member held when read): 1 swipe stored.")),
             qPrintable(person.text()));
    QVERIFY(stored(*site.c).contains(QStringLiteral("%1|14:09:06|1").arg(Cy)));
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:05")}));
    QVERIFY(!stored(*site.c).contains(QStringLiteral("%1|14:09:05|1").arg(Ann)));
}

void tst_DoorCrash::anUnknownCardBeforeTheDoorEnds_data()
{
    caseRows("how", {"killed", "stopped"});
}

// Ann's swipe stored, then a new starter's card (777777) and Bob's swipe,
// whose rows the database refuses for good, and the door ends before any
// later swipe is stored: no mark names the unknown card's line yet, so the
// list may not pass over it either. Once the card is given to its member,
// the next start stores that swipe; Bob's waits, and a person's import
// stores it once the rows are taken, bringing back nothing stored before.
void tst_DoorCrash::anUnknownCardBeforeTheDoorEnds()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, how);
    Site site = makeSite(backend);
    refuseBob(*site.c, true);
    {
        Door door(site.path(), site.connection);
        door.swipes(
            {{"CARD1", 1, "14:09:05"}, {"777777", 1, "14:09:06"}, {"CARD2", 2, "14:09:10"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
        QCOMPARE(door.said(QStringLiteral("recorded ")),
                 QStringList({QStringLiteral("recorded 1 stored"),
                              QStringLiteral("recorded 2 not")}));
        if (how == QLatin1String("killed"))
            door.kill();
        else // Bob's line and the unknown card's, which the next start asks about
            QVERIFY2(door.stopLeaving(2), qPrintable(door.all()));
    }
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    const QString cy = QStringLiteral("%1|14:09:06|1").arg(Cy);
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1), 1);
        QVERIFY2(door.stop(), qPrintable(door.all()));
        QVERIFY2(stored(*site.c).contains(cy), qPrintable(door.all()));
    }
    refuseBob(*site.c, false);
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:05")), 1);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0,
             qPrintable(person.text()));
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:05")}));
    QCOMPARE(stored(*site.c).count(cy), 1);
}

void tst_DoorCrash::aCardReadingAsAUserIdIsNoSwipe_data()
{
    caseRows("how", {"killed", "stopped"});
}

// A card whose text is Bob's UserID (in lower case, as a reader may send
// it) read last before the door ends: the door says it takes it as no
// card and writes no line of it, so neither its next start nor a person's
// import of its file books a swipe to Bob.
void tst_DoorCrash::aCardReadingAsAUserIdIsNoSwipe()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, how);
    Site site = makeSite(backend);
    QStringList submitted;
    QString doorSaid;
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        door.swipe(Bob.toLower().toLatin1().constData(), 1, "14:09:06");
        QCOMPARE(door.waitFor(QStringLiteral("submitted "), 2), 2);
        QCOMPARE(door.waitFor(QStringLiteral("recorded 1 "), 1), 1);
        submitted = door.said(QStringLiteral("submitted "));
        if (how == QLatin1String("killed"))
            door.kill();
        else
            QVERIFY2(door.stop(), qPrintable(door.all()));
        doorSaid = door.all();
    }
    const QString said = startAgain(site);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported, qPrintable(person.text()));
    QStringList expected{QStringLiteral("%1|14:09:05|1").arg(Ann),
                         QStringLiteral("%1|14:10:00|1").arg(Bob)};
    expected.sort();
    QVERIFY2(stored(*site.c) == expected, qPrintable(said));
    QCOMPARE(submitted.last(), QStringLiteral("submitted 0"));
    QVERIFY2(doorSaid.contains(
                 QStringLiteral("(%1) has the form of a staff member's UserID").arg(Bob.toLower())),
             qPrintable(doorSaid));
}

// The file an earlier run left unstored in the door's folder, listed from
// its first line.
bool leaveEarlierFile(const QString &folder, const QString &name, const QList<SyncSwipe> &lines)
{
    SyncFileWriter::writeFile(QDir(folder).filePath(name), lines);
    UnstoredLedger earlier(folder);
    if (!earlier.claim(nullptr))
        return false;
    earlier.add(name, 2);
    return true;
}

void tst_DoorCrash::aStopDuringTheCatchUp_data()
{
    backendRows();
}

// An earlier run left a file of 1,000 swipes unstored (Ann's over 25
// days), the first of them Bob's, whose rows the database refuses: the
// start takes the file up line by line. A stop while it does ends it
// between two lines, not after the whole file, and says how many of the
// file's swipes wait; the next start stores exactly those, Bob's once his
// rows are taken.
void tst_DoorCrash::aStopDuringTheCatchUp()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    constexpr int swipes = 1000;
    QList<SyncSwipe> lines{{QStringLiteral("CARD2"), 16134, QStringLiteral("06:00:00"), 1, 1}};
    // Ann's over days of 40 swipes each, which a day holds.
    for (int n = 1; n < swipes; ++n)
        lines.append({QStringLiteral("CARD1"), 16134 + n / 40,
                      QTime(7, 0).addSecs(n).toString(QStringLiteral("HH:mm:ss")), 1 + n % 2, 1});
    const QString name = QStringLiteral("20240304-1.sync");
    QVERIFY(leaveEarlierFile(site.path(), name, lines));
    refuseBob(*site.c, true);
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("found "), 1), 1);
        // Stopped once the line by line road has stored a hundred.
        QVERIFY(QTest::qWaitFor([&] { return stored(*site.c).size() >= 100; }, 60000));
        QVERIFY2(door.stop(), qPrintable(door.all()));
        const int storedNow = int(stored(*site.c).size());
        QVERIFY2(storedNow < swipes - 1, qPrintable(QString::number(storedNow)));
        QCOMPARE(door.said(QStringLiteral("waiting ")),
                 QStringList{QStringLiteral("waiting %1 %2").arg(name).arg(swipes - storedNow)});
    }
    refuseBob(*site.c, false);
    const QString said = startAgain(site);
    QVERIFY2(stored(*site.c) == expected(site, {}), qPrintable(said));
    QCOMPARE(stored(*site.c).count(QStringLiteral("%1|06:00:00|1").arg(Bob)), 1);
}

// How slowly the roster takes rows. Busy: each row made or changed costs
// the database a few milliseconds, as on a busy server, so a catch-up of a
// thousand rows takes seconds. Loaded: each row made costs some 0.1 s, a
// row changed nothing.
enum class Load { Busy, Loaded };

void slowRoster(db::Connection &c, Load load = Load::Busy)
{
    const bool loaded = load == Load::Loaded;
    if (c.backend() == db::Backend::SQLite) {
        // SQLite has no sleep: the trigger counts a table against itself.
        c.execute(QStringLiteral("CREATE TABLE tst_slow (n integer)"));
        c.execute(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k "
                                 "WHERE n < %1) INSERT INTO tst_slow SELECT n FROM k")
                      .arg(loaded ? 2000 : 800));
        for (const char *event : {"INSERT", "UPDATE"})
            if (!loaded || qstrcmp(event, "INSERT") == 0)
                c.execute(QStringLiteral("CREATE TRIGGER tst_slow_%1 AFTER %1 ON tblRoster BEGIN "
                                         "SELECT count(*) FROM tst_slow a, tst_slow b; END")
                              .arg(QLatin1String(event)));
        return;
    }
    c.execute(QStringLiteral("CREATE FUNCTION tst_slow() RETURNS trigger AS $$ BEGIN "
                             "PERFORM pg_sleep(%1); RETURN NEW; END $$ LANGUAGE plpgsql")
                  .arg(loaded ? QStringLiteral("0.1") : QStringLiteral("0.005")));
    c.execute(QStringLiteral("CREATE TRIGGER tst_slow BEFORE %1 ON tblRoster FOR EACH ROW "
                             "EXECUTE FUNCTION tst_slow()")
                  .arg(loaded ? QStringLiteral("INSERT") : QStringLiteral("INSERT OR UPDATE")));
}

// The roster quick again.
void quickRoster(db::Connection &c)
{
    if (c.backend() == db::Backend::SQLite) {
        for (const char *event : {"INSERT", "UPDATE"})
            c.execute(
                QStringLiteral("DROP TRIGGER IF EXISTS tst_slow_%1").arg(QLatin1String(event)));
        return;
    }
    c.execute(QStringLiteral("DROP TRIGGER tst_slow ON tblRoster"));
}

void tst_DoorCrash::stopsDuringTheWholeFilesCatchUp_data()
{
    backendRows();
}

// An earlier run left a file of 1,000 of Ann's swipes, each of a day of its
// own, and the database takes each row slowly. Two short runs are stopped
// while they take the file up whole, each once some of it is stored: each
// stop ends the catch-up between two of its pieces, not after the whole
// file, and says how many of the file's swipes wait; the second run goes on
// from where the first stopped, and a last start stores the rest, each
// swipe once.
void tst_DoorCrash::stopsDuringTheWholeFilesCatchUp()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    constexpr int swipes = 1000;
    QList<SyncSwipe> lines;
    for (int n = 0; n < swipes; ++n)
        lines.append(
            {QStringLiteral("CARD1"), 16134 + n, QStringLiteral("07:00:00"), 1 + n % 2, 1});
    const QString name = QStringLiteral("20240304-1.sync");
    QVERIFY(leaveEarlierFile(site.path(), name, lines));
    slowRoster(*site.c);
    int storedBefore = 0;
    for (int run = 1; run <= 2; ++run) {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("found "), 1), 1);
        // What the run before stored is not taken up again.
        QCOMPARE(door.said(QStringLiteral("found ")),
                 QStringList{QStringLiteral("found %1").arg(swipes - storedBefore)});
        QVERIFY(QTest::qWaitFor([&] { return stored(*site.c).size() > storedBefore; }, 60000));
        QVERIFY2(door.stop(), qPrintable(door.all()));
        const int storedNow = int(stored(*site.c).size());
        QVERIFY2(storedNow < swipes, qPrintable(QString::number(storedNow)));
        QCOMPARE(door.said(QStringLiteral("waiting ")),
                 QStringList{QStringLiteral("waiting %1 %2").arg(name).arg(swipes - storedNow)});
        storedBefore = storedNow;
    }
    const QString said = startAgain(site);
    QVERIFY2(stored(*site.c) == expected(site, {}), qPrintable(said));
}

void tst_DoorCrash::aStopWhileAStretchsRowsAreWritten_data()
{
    backendRows();
}

// The catch-up writes a file in stretches sized from the time the one
// before took. An earlier run left a file whose first 100 lines are a card
// no member holds (they cost the database nothing), then 150 of Ann's
// swipes, each of a day of its own, whose rows the database makes slowly
// (0.1 s a row made, nothing for a row changed): the stretches grow over
// the cheap lines, and one holds well over a hundred rows to make. A stop
// while that stretch's rows are written ends at the next row, not after
// them all: the piece under way is rolled back, every line of it waits,
// and the next start stores each swipe once.
void tst_DoorCrash::aStopWhileAStretchsRowsAreWritten()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    constexpr int cheap = 100;
    constexpr int rows = 150;
    QList<SyncSwipe> lines;
    for (int n = 0; n < cheap; ++n)
        lines.append({QStringLiteral("555555"), 16134, QStringLiteral("06:00:00"), 1 + n % 2,
                      1 + n / 2});
    QStringList annsSwipes;
    for (int n = 0; n < rows; ++n) {
        lines.append(
            {QStringLiteral("CARD1"), 16134 + n, QStringLiteral("07:00:00"), 1 + n % 2, 1});
        annsSwipes << QStringLiteral("%1|07:00:00|%2").arg(Ann).arg(1 + n % 2);
    }
    annsSwipes.sort();
    const QString name = QStringLiteral("20240304-1.sync");
    QVERIFY(leaveEarlierFile(site.path(), name, lines));
    slowRoster(*site.c, Load::Loaded);
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("found "), 1), 1);
        // The cheap lines take a moment; the rows to make, fifteen seconds
        // or more.
        QTest::qWait(1500);
        QElapsedTimer stopping;
        stopping.start();
        QVERIFY2(door.stop(), qPrintable(door.all()));
        const qint64 took = stopping.elapsed();
        QVERIFY2(took < 8000, qPrintable(QStringLiteral("%1 ms: %2").arg(took).arg(door.all())));
        const int storedNow = int(stored(*site.c).size());
        QVERIFY2(storedNow < rows, qPrintable(QString::number(storedNow)));
        QCOMPARE(door.said(QStringLiteral("waiting ")),
                 QStringList{QStringLiteral("waiting %1 %2").arg(name).arg(cheap + rows - storedNow)});
    }
    // Made quick again: the next start takes the rest up.
    quickRoster(*site.c);
    const QString said = startAgain(site);
    QStringList expectedNow = annsSwipes;
    expectedNow << QStringLiteral("%1|14:10:00|1").arg(Bob);
    expectedNow.sort();
    QVERIFY2(stored(*site.c) == expectedNow, qPrintable(said));
}

// A login of the test server's for the door, with the daily rights on every
// table but none on the marks (tblDoorSettled), as a site granted its door
// before the owner's upgrade made the table; dropped with the object.
class ListAloneLogin
{
public:
    explicit ListAloneLogin(db::Connection &owner)
        : m_owner(owner),
          m_role(QStringLiteral("qelm_listalone_%1")
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    {
        owner.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                          .arg(m_role, qEnvironmentVariable("PGPASSWORD")));
        owner.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                                     "SCHEMA public TO %1")
                          .arg(m_role));
        owner.execute(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1")
                          .arg(m_role));
        owner.execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(m_role));
    }
    ~ListAloneLogin()
    {
        try {
            m_owner.execute(QStringLiteral("DROP OWNED BY %1").arg(m_role));
            m_owner.execute(QStringLiteral("DROP ROLE %1").arg(m_role));
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
    ListAloneLogin(const ListAloneLogin &) = delete;
    ListAloneLogin &operator=(const ListAloneLogin &) = delete;
    // The right on the marks, as their owner gives it.
    void grantMarks() const
    {
        m_owner.execute(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1").arg(m_role));
    }
    // SELECT alone on the marks.
    void grantReading() const
    {
        m_owner.execute(QStringLiteral("GRANT SELECT ON tblDoorSettled TO %1").arg(m_role));
    }
    QString connection(const QString &site) const
    {
        return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                 db::ConnectionString::parse(site).value(QStringLiteral("Database")), m_role);
    }

private:
    db::Connection &m_owner;
    QString m_role;
};

void tst_DoorCrash::aDoorOnItsListAlone_data()
{
    caseRows("line", {"an unknown card", "a swipe set aside"});
}

// A database of version 13 (its marks' table without UnknownLines): the
// door keeps the marks, and line 4, a new starter's card (777777) or Bob's
// swipe the database refuses for a while, waits, named so in the mark;
// Ann's 14:09:07 after it is stored. Then the door loses its marks
// (PostgreSQL: the owner's upgrade, and the door on a login of its own
// without rights on them; SQLite: the table gone) and the office removes
// 14:09:07: the door's next start goes by its list alone and brings back
// nothing. Line 4 is not lost: once the door's login is given the right,
// a person's import takes it up from the mark.
void tst_DoorCrash::aDoorOnItsListAlone()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, line);
    Site site = makeSite(backend);
    const bool aside = line == QLatin1String("a swipe set aside");
    site.c->execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
    site.c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    if (aside)
        refuseBob(*site.c, true);
    {
        Door door(site.path(), site.connection);
        // Line 4 of the file: Bob's, or the new starter's.
        const Door::Read fourth =
            aside ? Door::Read{"CARD2", 2, "14:09:06"} : Door::Read{"777777", 1, "14:09:06"};
        door.swipes({{"CARD1", 1, "14:09:05"}, fourth, {"CARD1", 2, "14:09:07"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), aside ? 2 : 3), aside ? 2 : 3);
        if (aside)
            QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
        // Line 4, which the next start takes up from the mark.
        QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
    }
    std::unique_ptr<ListAloneLogin> login;
    const QString owner = site.connection;
    if (backend == int(db::Backend::PostgreSQL)) {
        DUM dum;
        dum.setDBCnn(site.c.get());
        dum.CheckDatabaseVersion();
        login = std::make_unique<ListAloneLogin>(*site.c);
        site.connection = login->connection(owner);
    } else {
        site.c->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
    }
    if (aside)
        refuseBob(*site.c, false);
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:07")), 1);
    const QString said = startAgain(site);
    QVERIFY2(said.contains(QStringLiteral("tblDoorSettled")), qPrintable(said));
    QVERIFY2(!stored(*site.c).contains(QStringLiteral("%1|14:09:07|2").arg(Ann)), qPrintable(said));
    if (!login) {
        QCOMPARE(stored(*site.c),
                 expected(site, {QStringLiteral("14:09:06"), QStringLiteral("14:09:07")}));
        return;
    }
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    login->grantMarks();
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0,
             qPrintable(person.text()));
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:07")}));
}

void tst_DoorCrash::aSwipeSetAsideOnTheListAlone_data()
{
    backendRows();
}

// A door that keeps no marks (PostgreSQL: its login may not use them;
// SQLite: the database has no marks' table) sets Bob's refused swipe
// aside: its list stays before that line, so, with no marks' table, its
// next start would take up Ann's after it again too, and the door says so.
void tst_DoorCrash::aSwipeSetAsideOnTheListAlone()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    std::unique_ptr<ListAloneLogin> login;
    if (backend == int(db::Backend::PostgreSQL)) {
        login = std::make_unique<ListAloneLogin>(*site.c);
        site.connection = login->connection(site.connection);
    } else {
        site.c->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
    }
    refuseBob(*site.c, true);
    Door door(site.path(), site.connection);
    door.swipes({{"CARD1", 1, "14:09:05"}, {"CARD2", 2, "14:09:06"}, {"CARD1", 2, "14:09:07"}});
    QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
    const QString noted = door.said(QStringLiteral("noted The swipe of CARD2")).constFirst();
    // Where the login may not use the marks, the door's records beside its
    // list tell the first start that may use them which lines it stored.
    QVERIFY2(noted.endsWith(backend == int(db::Backend::PostgreSQL)
                                ? QStringLiteral(
                                      " This door's login may not use tblDoorSettled, so its list "
                                      "stays before it; what became of each swipe after it is "
                                      "recorded beside the list, so the first start whose login "
                                      "may use the marks takes up this one and none of those.")
                                : QStringLiteral(
                                      " This door keeps no marks of its files in the database (its "
                                      "login may not use tblDoorSettled, or the database has "
                                      "none), so its list stays before it: the next start takes "
                                      "up the swipes after it again too, storing none twice, but "
                                      "one the office removes meanwhile comes back.")),
             qPrintable(noted));
    // Ann's after it stored: Bob's alone waits at the stop.
    QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
    QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
}

void tst_DoorCrash::aDoorThatMayNotUseTheMarksTakesUpNothing_data()
{
    QTest::addColumn<bool>("reads");
    QTest::addRow("marks hidden") << false;
    QTest::addRow("SELECT alone") << true;
}

// An earlier run left Bob's 14:09:10 waiting in 20240304-1.sync; a person's
// import of the file stores it and settles it in the mark, and the office
// removes it. The door's login then may not use the marks: its list is
// behind the mark, so its start takes up nothing of the file and says so,
// naming the file, its waiting line and the grant. Its own swipes are
// stored live, and one left waiting at its stop stays listed. Once the
// right is given, the next start takes that one up, and 14:09:10 stays
// removed.
void tst_DoorCrash::aDoorThatMayNotUseTheMarksTakesUpNothing()
{
    QELM_REQUIRE_POSTGRES();
    QFETCH(bool, reads);
    Site site = makeSite(int(db::Backend::PostgreSQL));
    const QString first = leaveOneWaiting(site);
    QVERIFY2(first.contains(QStringLiteral("submitted 4")), qPrintable(first));
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1, qPrintable(person.text()));
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:10")), 1);
    const QString owner = site.connection;
    ListAloneLogin login(*site.c);
    if (reads)
        login.grantReading();
    site.connection = login.connection(owner);
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("noted This login"), 1), 1);
        const QString noted = door.said(QStringLiteral("noted This login")).constFirst();
        const QStringList words{
            QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO "),
            QStringLiteral("It takes up nothing of its earlier files now, for it cannot tell "
                           "which of their lines another program (a person's import, the "
                           "synchroniser) stored and the office removed since: %1 (1 swipe "
                           "line(s)) wait in them, and stay listed until the right is given")
                .arg(QDir::toNativeSeparators(file))};
        for (const QString &part : words)
            QVERIFY2(noted.contains(part), qPrintable(noted));
        door.swipe("CARD1", 1, "14:10:00");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        QCOMPARE(door.said(QStringLiteral("recorded ")), QStringList{"recorded 1 stored"});
        // Earlier files are taken up before this run's swipes.
        QVERIFY2(!stored(*site.c).contains(QStringLiteral("%1|14:09:10|2").arg(Bob)),
                 qPrintable(door.all()));
        // Another program holds the writers' turn: 14:10:05 waits at the stop.
        std::unique_ptr<db::Connection> other(db::Connection::open(owner));
        db::Transaction turn(*other);
        RosterWriter::takeTurn(*other);
        door.swipe("CARD1", 2, "14:10:05");
        QCOMPARE(door.waitFor(QStringLiteral("submitted "), 2), 2);
        QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
        QCOMPARE(door.said(QStringLiteral("waiting ")), QStringList{"waiting 20240304-1.sync 1"});
        QVERIFY2(door.said(QStringLiteral("settled ")).isEmpty(), qPrintable(door.all()));
    }
    QVERIFY(stored(*site.c).contains(QStringLiteral("%1|14:10:00|1").arg(Ann)));
    login.grantMarks();
    const QString said = startAgain(site);
    QVERIFY2(!said.contains(QStringLiteral("noted This login")), qPrintable(said));
    QVERIFY2(stored(*site.c) == expected(site, {QStringLiteral("14:09:10")}), qPrintable(said));
}

void tst_DoorCrash::whatADoorStoredWithoutTheMarksReachesThem_data()
{
    QTest::addColumn<QString>("story");
    QTest::addColumn<int>("recordedLines"); // said at the start with the right
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<int>("imported"); // by the person's import, Cy's card known
    const QStringList bob{QStringLiteral("14:09:06")};
    for (const char *story : {"stopped", "killed", "stopped, then started again without the right",
                              "stopped, version 13", "given the right while it runs"})
        QTest::newRow(story) << QString::fromLatin1(story) << 4 << bob << 1;
    // The first start with the right killed as it records the marks: before
    // its commit the next start records them; after it, they hold them.
    QTest::newRow("killed before the recording's commit")
        << QStringLiteral("killed before the recording's commit") << 4 << bob << 1;
    QTest::newRow("killed after the recording's commit")
        << QStringLiteral("killed after the recording's commit") << 0 << bob << 1;
    // Cy's card registered after the door read the holders: its line is
    // written by the card's text, yet stored.
    QTest::newRow("a member's card the door had not read")
        << QStringLiteral("a member's card the door had not read") << 4
        << QStringList{QStringLiteral("14:09:06"), QStringLiteral("14:09:07")} << 0;
    // Bob's line set aside holds the list before it; Ann's after it stored.
    QTest::newRow("set aside") << QStringLiteral("set aside") << 3
                               << QStringList{QStringLiteral("14:09:08")} << 1;
    // Ann's 14:09:08's record damaged: taken up again, found there.
    QTest::newRow("set aside, a record damaged")
        << QStringLiteral("set aside, a record damaged") << 2 << QStringList{} << 1;
}

// A door whose login may not use the marks stores Ann's 14:09:05, Bob's
// 14:09:06, the new starter's card (777777, no member's yet) and Ann's
// 14:09:08 live, lines 3 to 6 of 20240304-1.sync, and its list settles them
// all. The right is given (after the door ended, or while it runs, before
// Ann's 14:09:09), and the office removes Bob's swipe; a door that ended
// starts again. A person's import of the file then stores the new starter's
// swipe, the card now Cy's, and not Bob's: the marks hold what the door
// stored without them, as its records beside the list tell (a card a member
// held though the door wrote it by its text, the lines stored after one set
// aside, which the list stays before).
void tst_DoorCrash::whatADoorStoredWithoutTheMarksReachesThem()
{
    QELM_REQUIRE_POSTGRES();
    QFETCH(QString, story);
    QFETCH(int, recordedLines);
    QFETCH(QStringList, removed);
    QFETCH(int, imported);
    const bool running = story == QLatin1String("given the right while it runs");
    const bool aside = story.startsWith(QLatin1String("set aside"));
    Site site = makeSite(int(db::Backend::PostgreSQL));
    if (story.endsWith(QLatin1String("version 13"))) {
        site.c->execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
        site.c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    }
    if (aside)
        refuseBob(*site.c, true);
    const QString owner = site.connection;
    ListAloneLogin login(*site.c);
    site.connection = login.connection(owner);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const QString recorded =
        QStringLiteral("noted The database's marks now hold the %1 line(s) of %2 this door stored "
                       "while it could not use them.")
            .arg(recordedLines)
            .arg(QDir::toNativeSeparators(file));
    const QString records = QDir(site.path()).filePath(BlindRecords::fileName());
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("noted This login"), 1), 1);
        if (story == QLatin1String("a member's card the door had not read"))
            test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
        door.swipes({{"CARD1", 1, "14:09:05"},
                     {"CARD2", 2, "14:09:06"},
                     {"777777", 1, "14:09:07"},
                     {"CARD1", 2, "14:09:08"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), aside ? 3 : 4), aside ? 3 : 4);
        if (aside)
            QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
        if (running) {
            login.grantMarks();
            door.swipe("CARD1", 1, "14:09:09");
            QCOMPARE(door.waitFor(QStringLiteral("recorded "), 5), 5);
        }
        if (story == QLatin1String("killed")) {
            door.kill();
        } else {
            QVERIFY2(door.stopLeaving(aside ? 1 : 0), qPrintable(door.all()));
            QCOMPARE(door.said(recorded).size(), running ? 1 : 0);
        }
    }
    if (story.endsWith(QLatin1String("without the right"))) {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("noted This login"), 1), 1);
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    if (story.endsWith(QLatin1String("a record damaged"))) {
        // One byte of the check of the record of line 6, Ann's 14:09:08.
        QFile kept(records);
        QVERIFY(kept.open(QIODevice::ReadWrite));
        QByteArray bytes = kept.readAll();
        const qsizetype at = bytes.indexOf("000000000006S ") + 14;
        QVERIFY(at > 14);
        bytes[at] = bytes.at(at) == '0' ? '1' : '0';
        QVERIFY(kept.seek(0) && kept.write(bytes) == bytes.size());
    }
    for (const QString &time : std::as_const(removed))
        QCOMPARE(removeAt(*site.c, time), 1);
    if (aside)
        refuseBob(*site.c, false);
    if (!running) {
        login.grantMarks();
        if (story.startsWith(QLatin1String("killed before the recording"))
            || story.startsWith(QLatin1String("killed after the recording"))) {
            Door door(site.path(), site.connection,
                      story.contains(QLatin1String("before")) ? "record-ahead-commit-before"
                                                               : "record-ahead-commit-after");
            QVERIFY2(door.killedThere(), qPrintable(door.all()));
        }
        const QString said = startAgain(site);
        QVERIFY2(recordedLines == 0
                     ? !said.contains(QStringLiteral("stored while it could not use them"))
                     : said.contains(recorded),
                 qPrintable(said));
        // Recorded, the file leaves the list.
        QVERIFY2(fixture::listedWaiting(site.path()).isEmpty(),
                 qPrintable(said));
    }
    // The marks hold what the records told: they go.
    QVERIFY(!QFileInfo::exists(records));
    // The mark as the door writes it: the whole file, to its last byte.
    DoorSettled::Mark mark;
    QVERIFY(DoorSettled::find(*site.c, QFileInfo(file).fileName(), DoorSettled::fileKeyOf(file),
                              &mark));
    QCOMPARE(mark.line, running ? 7 : 6);
    QCOMPARE(mark.bytes, QFileInfo(file).size());
    if (story != QLatin1String("a member's card the door had not read"))
        test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == imported && person.alreadyThere == 0,
             qPrintable(person.text()));
    QCOMPARE(stored(*site.c), expected(site, removed));
}

void tst_DoorCrash::whatADoorStoredBeforeTheMarksTableReachesIt_data()
{
    caseRows("story", {"stopped", "killed", "stopped, then started again before the upgrade",
                       "upgraded while it runs", "set aside"});
}

// A database of version 13 that no door of that version ever opened has no
// tblDoorSettled until its owner's upgrade makes it. The door stores Ann's
// 14:09:05, Bob's 14:09:06, the new starter's card (777777, no member's yet)
// and Ann's 14:09:08 by its list alone; the office removes Bob's swipe; the
// owner upgrades (the door ended, or while it runs, before Ann's 14:09:09);
// a door that ended starts again (once before the upgrade too: its list
// still holds the file). A person's import of the file then stores
// the new starter's swipe, the card now Cy's, and not Bob's: the marks hold
// what the door stored before they were there.
void tst_DoorCrash::whatADoorStoredBeforeTheMarksTableReachesIt()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, story);
    const bool running = story == QLatin1String("upgraded while it runs");
    // Bob's refused for a while and set aside: the list stays before his
    // line, and the office removes Ann's stored after it instead.
    const bool aside = story == QLatin1String("set aside");
    const QString removed = aside ? QStringLiteral("14:09:08") : QStringLiteral("14:09:06");
    Site site = siteWithoutMarks(backend);
    if (aside)
        refuseBob(*site.c, true);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const auto upgrade = [&] {
        upgradeByOwner(site);
        QVERIFY(StaffBookkeeping::hasDoorUnknownLines(*site.c));
    };
    {
        Door door(site.path(), site.connection);
        door.swipes({{"CARD1", 1, "14:09:05"},
                     {"CARD2", 2, "14:09:06"},
                     {"777777", 1, "14:09:07"},
                     {"CARD1", 2, "14:09:08"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), aside ? 3 : 4), aside ? 3 : 4);
        if (aside)
            QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
        QCOMPARE(removeAt(*site.c, removed), 1);
        if (running) {
            upgrade();
            door.swipe("CARD1", 1, "14:09:09");
            QCOMPARE(door.waitFor(QStringLiteral("recorded "), 5), 5);
        }
        if (story == QLatin1String("killed"))
            door.kill();
        else
            QVERIFY2(door.stopLeaving(aside ? 1 : 0), qPrintable(door.all()));
    }
    if (aside)
        refuseBob(*site.c, false);
    if (story.endsWith(QLatin1String("before the upgrade"))) {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("noted The staff database waits"), 1), 1);
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    if (!running) {
        upgrade();
        const QString said = startAgain(site);
        QVERIFY2(said.contains(QStringLiteral("this door stored while it could not use them")),
                 qPrintable(said));
        QVERIFY2(!stored(*site.c).contains(QStringLiteral("%1|%2|2").arg(aside ? Ann : Bob,
                                                                        removed)),
                 qPrintable(said));
    }
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0,
             qPrintable(person.text()));
    QCOMPARE(stored(*site.c), expected(site, {removed}));
}

void tst_DoorCrash::anEarlierFileTakenUpBeforeTheMarksTable_data()
{
    backendRows();
}

// With no tblDoorSettled yet, a run killed with Bob's 14:09:06 set aside
// (refused for a while) leaves its file listed before it. The next start
// takes the file up line by line while Bob is still refused (Ann's 14:09:07
// found there, Bob's waiting: no line fails for the marks' missing table),
// and its retry stores Bob's once his rows are taken. The office removes it;
// after the owner's upgrade the first start records the file's mark from
// the list that held it, and a person's import of the file passes it over.
void tst_DoorCrash::anEarlierFileTakenUpBeforeTheMarksTable()
{
    QELM_FETCH_BACKEND();
    Site site = siteWithoutMarks(backend);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    refuseBob(*site.c, true);
    {
        Door door(site.path(), site.connection);
        door.swipes({{"CARD1", 1, "14:09:05"}, {"CARD2", 2, "14:09:06"}, {"CARD1", 2, "14:09:07"}});
        QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
        door.kill();
    }
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1), 1);
        QVERIFY2(!door.all().contains(QStringLiteral("no such table"))
                     && !door.all().contains(QStringLiteral("does not exist")),
                 qPrintable(door.all()));
        refuseBob(*site.c, false);
        door.swipe("CARD1", 1, "14:10:00");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return stored(*site.c).contains(QStringLiteral("%1|14:09:06|2").arg(Bob));
            },
            20000));
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:06")), 1);
    upgradeByOwner(site);
    const QString said = startAgain(site);
    QVERIFY2(said.contains(QStringLiteral("this door stored while it could not use them")),
             qPrintable(said));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 0, qPrintable(person.text()));
    QCOMPARE(stored(*site.c), expected(site, {QStringLiteral("14:09:06")}));
}

void tst_DoorCrash::aFileRetriedAcrossTheUpgradeKeepsItsUnknownLine_data()
{
    backendRows();
}

// With no tblDoorSettled yet, a run reads Ann's 14:09:05, the new starter's
// card (777777, no member's yet), Bob's 14:09:07 (refused, set aside) and
// Ann's 14:09:08, and stops. The next start's catch-up leaves Bob's waiting;
// the owner upgrades while that door runs, and its retry after Ann's next
// swipe takes the file up with the marks: they first learn what the door
// recorded of it, so the new starter's line is named an unknown card's, and
// a person's import stores it once the card is Cy's.
void tst_DoorCrash::aFileRetriedAcrossTheUpgradeKeepsItsUnknownLine()
{
    QELM_FETCH_BACKEND();
    Site site = siteWithoutMarks(backend);
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    refuseBob(*site.c, true);
    {
        Door door(site.path(), site.connection);
        door.swipes({{"CARD1", 1, "14:09:05"},
                     {"777777", 1, "14:09:06"},
                     {"CARD2", 2, "14:09:07"},
                     {"CARD1", 2, "14:09:08"}});
        QCOMPARE(door.waitFor(QStringLiteral("noted The swipe of CARD2"), 1), 1);
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 3), 3);
        QVERIFY2(door.stopLeaving(1), qPrintable(door.all()));
    }
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1), 1);
        upgradeByOwner(site);
        door.swipe("CARD1", 1, "14:10:00");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        // The retry after it, with the marks: the file's mark past Ann's
        // 14:09:08.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const DoorSettled::Mark &mark : DoorSettled::marks(*site.c))
                             if (mark.fileName == QLatin1String("20240304-1.sync")
                                 && mark.line >= 6)
                                 return true;
                         return false;
                     },
                     20000),
                 qPrintable(door.all()));
        // Bob's waits in the earlier file.
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
        QCOMPARE(door.said(QStringLiteral("waiting ")),
                 QStringList{QStringLiteral("waiting 20240304-1.sync 1")});
    }
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1, qPrintable(person.text()));
    QVERIFY(stored(*site.c).contains(QStringLiteral("%1|14:09:06|1").arg(Cy)));
}

// Where the record beside the list cannot be written (a full disk; here a
// folder in its place), a door without the marks says so and its list stays
// before that line: the first start that may use the marks takes the lines
// up again, finds them there, and stores none twice. What stands in the
// record file's place on a folder others can write (a link to a file
// elsewhere, a second name of one, a FIFO) is neither written through nor
// waited on.
void tst_DoorCrash::aLineWhoseRecordCannotBeWrittenIsTakenUpAgain_data()
{
    QTest::addColumn<QString>("inPlace");
    for (const char *inPlace : {"a folder", "a symbolic link", "a hard link", "a FIFO"})
        QTest::newRow(inPlace) << QString::fromLatin1(inPlace);
}

void tst_DoorCrash::aLineWhoseRecordCannotBeWrittenIsTakenUpAgain()
{
    QFETCH(QString, inPlace);
    QELM_REQUIRE_POSTGRES();
    Site site = makeSite(int(db::Backend::PostgreSQL));
    const QString owner = site.connection;
    ListAloneLogin login(*site.c);
    site.connection = login.connection(owner);
    const QString records = QDir(site.path()).filePath(BlindRecords::fileName());
    // The file a link reaches, beside the door's folder: it stays as it is.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString reached = elsewhere.filePath(QStringLiteral("kept"));
    if (inPlace != QLatin1String("a folder")) {
        QFile file(reached);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept\n") == 5);
    }
    const QByteArray at = QFile::encodeName(records);
    if (inPlace == QLatin1String("a folder"))
        QVERIFY(QDir().mkdir(records));
    else if (inPlace == QLatin1String("a symbolic link"))
        QVERIFY(QFile::link(reached, records));
    else if (inPlace == QLatin1String("a hard link"))
        QCOMPARE(::link(QFile::encodeName(reached).constData(), at.constData()), 0);
    else
        QCOMPARE(::mkfifo(at.constData(), 0600), 0);
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("noted This login"), 1), 1);
        door.swipes({{"CARD1", 1, "14:09:05"}, {"CARD2", 2, "14:09:06"}, {"CARD1", 2, "14:09:08"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 3), 3);
        QCOMPARE(door.said(QStringLiteral("noted What became of line 3 of ")).size(), 1);
        QVERIFY2(door.said(QStringLiteral("noted What became of line 4")).isEmpty(),
                 qPrintable(door.all()));
        // Stored, none waits; the list alone is behind.
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    if (inPlace != QLatin1String("a folder")) {
        QFile file(reached);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept\n"));
    }
    if (inPlace == QLatin1String("a folder"))
        QVERIFY(QDir().rmdir(records));
    else
        QVERIFY(QFile::remove(records));
    login.grantMarks();
    const QString said = startAgain(site);
    QVERIFY2(said.contains(QStringLiteral("3 already there")), qPrintable(said));
    QCOMPARE(stored(*site.c), expected(site, {}));
}

// The rows of the tables a door writes, as a backup holds them, put back
// as a restore puts them.
struct DoorTables
{
    QHash<QString, QList<QVariantMap>> rows;

    static QStringList tables()
    {
        return {QStringLiteral("tblRoster"), QStringLiteral("tblDoorSettled")};
    }
    void take(db::Connection &c)
    {
        for (const QString &table : tables()) {
            QSqlQuery q = c.query(QStringLiteral("SELECT * FROM %1").arg(table));
            while (q.next()) {
                QVariantMap row;
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), q.value(i));
                rows[table].append(row);
            }
        }
    }
    void putBack(db::Connection &c) const
    {
        db::Transaction transaction(c);
        for (const QString &table : tables()) {
            c.execute(QStringLiteral("DELETE FROM %1").arg(table));
            for (const QVariantMap &row : rows.value(table))
                test::insertRow(c, table, row);
        }
        transaction.commit();
    }
};

void tst_DoorCrash::aListAheadOfTheDatabasesMarks_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("killed");
    for (const auto &[backend, name] : {std::pair{db::Backend::SQLite, "SQLite"},
                                        std::pair{db::Backend::PostgreSQL, "PostgreSQL"}}) {
        for (const char *event : {"restored", "mark removed"})
            for (const bool killed : {true, false})
                QTest::addRow("%s, %s, %s", name, event, killed ? "killed" : "stopped")
                    << int(backend) << QString::fromLatin1(event) << killed;
    }
}

void tst_DoorCrash::aListAheadOfTheDatabasesMarks()
{
    // The door stored four swipes and its list says so; the database then
    // lost what it knew of them (a backup of the first copied back, or the
    // file's mark removed by hand). The database's marks alone say what is
    // settled: the next start takes up every line they do not hold, stores
    // none twice and says so; a person's import then finds nothing to store.
    QFETCH(int, backend);
    QFETCH(QString, event);
    QFETCH(bool, killed);
    if (db::Backend(backend) == db::Backend::PostgreSQL)
        QELM_REQUIRE_POSTGRES();
    Site site = makeSite(backend);
    DoorTables backup;
    {
        Door door(site.path(), site.connection);
        door.swipe("CARD1", 1, "14:09:05");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        backup.take(*site.c);
        door.swipes({{"CARD1", 2, "14:09:07"}, {"CARD2", 1, "14:09:08"}, {"CARD2", 2, "14:09:09"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 4), 4);
        if (killed)
            door.kill();
        else
            QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    QCOMPARE(stored(*site.c).size(), 4);
    if (event == QLatin1String("restored"))
        backup.putBack(*site.c);
    else
        QCOMPARE(site.c->execute(QStringLiteral("DELETE FROM tblDoorSettled")), 1);
    const QString said = startAgain(site);
    // Every line of the file in the database once, and the start's own.
    QCOMPARE(stored(*site.c), expected(site, {}));
    QCOMPARE(stored(*site.c).size(), 5);
    QVERIFY2(!said.contains(QStringLiteral("stored while it could not use them")),
             qPrintable(said));
    // Where the list still named the file, the start says it took the lines
    // up again from the marks (a stopped door's list had let it go).
    if (killed)
        QVERIFY2(said.contains(QStringLiteral("they are taken up again")), qPrintable(said));
    // The marks now hold the whole file: a person's import stores nothing.
    QDir folder(site.path());
    const QStringList files = folder.entryList({QStringLiteral("*.sync")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    const SwipeImportSummary summary =
        SwipeFileImport::runPastMarks(*site.c, folder.filePath(files.first()));
    QVERIFY2(summary.imported && summary.stored == 0, qPrintable(summary.text()));
    QCOMPARE(stored(*site.c).size(), 5);
}

// The tables a door's marks may be kept in.
const std::initializer_list<const char *> marksTables{
    "none", "without UnsettledLines and UnknownLines", "without UnknownLines", "of this version"};

tst_DoorCrash::Site tst_DoorCrash::siteWithMarksTable(int backend, const QString &table)
{
    if (table == QLatin1String("none"))
        return siteWithoutMarks(backend);
    Site site = makeSite(backend);
    if (table == QLatin1String("without UnsettledLines and UnknownLines")) {
        site.c->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
        site.c->execute(QStringLiteral("CREATE TABLE tblDoorSettled (FileName text NOT NULL, "
                                       "FileKey text NOT NULL, SettledLine bigint NOT NULL, "
                                       "SettledBytes bigint NOT NULL, Door text, "
                                       "SettledAt VARCHAR(19))"));
        site.c->execute(QStringLiteral("CREATE UNIQUE INDEX idxDoorSettled ON tblDoorSettled "
                                       "(FileName, FileKey)"));
    } else if (table == QLatin1String("without UnknownLines")) {
        site.c->execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
    }
    if (table != QLatin1String("of this version"))
        site.c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    return site;
}

// The door's file's mark leaves its line to a person's import (not settled,
// or named an unknown card's); a database without the marks' table has
// none to say otherwise.
QString markPassesOver(const QString &connection, const QString &file, qint64 line)
{
    std::unique_ptr<db::Connection> look(db::Connection::open(connection));
    DoorSettled::Mark mark;
    if (!DoorSettled::kept(*look)
        || !DoorSettled::find(*look, QFileInfo(file).fileName(), DoorSettled::fileKeyOf(file),
                              &mark)
        || mark.leavesToPerson(line))
        return QString();
    return QStringLiteral("settled to line %1, unsettled '%2', unknown '%3'")
        .arg(mark.line)
        .arg(DoorSettled::linesText(mark.unsettled), DoorSettled::linesText(mark.unknown));
}

void tst_DoorCrash::anUnknownCardsLineBeforeARefusedOne_data()
{
    caseRows("table", marksTables);
}

// The marks' table as each earlier version left it (a database of version
// 13), or as this version makes it; the database refuses Bob's rows for
// good. Ann's 14:09:05 is stored (line 3); then, while another program
// holds the writers' turn, Ann's two, a new starter's card (555555, no
// member's yet, line 6), Ann's 14:09:10, Bob's 14:09:11 and Ann's 14:09:12
// wait, and the door is killed. The next start takes the file up line by
// line, for Bob's is refused: each line in a transaction of its own, and
// the mark never passes the unknown card's line without naming it, whatever
// the table can keep. After the owner's upgrade, with the card given to Cy,
// a person's import of the file stores Cy's swipe, and none twice.
void tst_DoorCrash::anUnknownCardsLineBeforeARefusedOne()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, table);
    Site site = siteWithMarksTable(backend, table);
    refuseBob(*site.c, true);
    killedWithReadsWaiting(site, {{"CARD1", 2, "14:09:07"},
                                  {"CARD1", 1, "14:09:08"},
                                  {"555555", 1, "14:09:09"},
                                  {"CARD1", 2, "14:09:10"},
                                  {"CARD2", 1, "14:09:11"},
                                  {"CARD1", 1, "14:09:12"}});
    if (QTest::currentTestFailed())
        return;
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1), 1);
        const QString said = door.said(QStringLiteral("settled ")).constFirst();
        QVERIFY2(said.contains(QStringLiteral("was imported from line 4: 4 swipes stored, 1 not "
                                              "stored, 1 the database could not store now.")),
                 qPrintable(said));
        QVERIFY2(door.stop(), qPrintable(door.all()));
    }
    const QString passes = markPassesOver(site.connection, file, 6);
    QVERIFY2(passes.isEmpty(), qPrintable(passes));
    upgradeByOwner(site);
    QVERIFY(StaffBookkeeping::hasDoorUnknownLines(*site.c));
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("555555"));
    std::unique_ptr<db::Connection> office(db::Connection::open(site.connection));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*office, file);
    QVERIFY2(person.imported && person.stored == 1 && person.failedLines == 1,
             qPrintable(person.text()));
    QStringList every{
        QStringLiteral("%1|14:09:05|1").arg(Ann), QStringLiteral("%1|14:09:07|2").arg(Ann),
        QStringLiteral("%1|14:09:08|1").arg(Ann), QStringLiteral("%1|14:09:09|1").arg(Cy),
        QStringLiteral("%1|14:09:10|2").arg(Ann), QStringLiteral("%1|14:09:12|1").arg(Ann)};
    every.sort();
    QCOMPARE(stored(*site.c), every);
}

void tst_DoorCrash::anUnknownCardsLineInAnEarlierPiece_data()
{
    caseRows("table", marksTables);
}

// An earlier run left a file whose line 3 is a new starter's card (555555,
// no member's yet) and 30 of Ann's swipes after it, each of a day of its
// own, whose rows the database makes slowly. The start takes the file up
// whole, committed in pieces of about a second, each with the mark in its
// own transaction: a later piece moves the mark on but never past the
// unknown card's line without naming it, whatever the table can keep.
// After the owner's upgrade, with the card given to Cy, a person's import
// stores Cy's swipe, and none twice.
void tst_DoorCrash::anUnknownCardsLineInAnEarlierPiece()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, table);
    Site site = siteWithMarksTable(backend, table);
    constexpr int rows = 30;
    QList<SyncSwipe> lines{{QStringLiteral("555555"), 16134, QStringLiteral("06:00:00"), 1, 1}};
    QStringList every{QStringLiteral("%1|06:00:00|1").arg(Cy)};
    for (int n = 0; n < rows; ++n) {
        lines.append(
            {QStringLiteral("CARD1"), 16134 + n, QStringLiteral("07:00:00"), 1 + n % 2, 1});
        every << QStringLiteral("%1|07:00:00|%2").arg(Ann).arg(1 + n % 2);
    }
    every.sort();
    const QString name = QStringLiteral("20240304-1.sync");
    const QString file = QDir(site.path()).filePath(name);
    QVERIFY(leaveEarlierFile(site.path(), name, lines));
    slowRoster(*site.c, Load::Loaded);
    {
        Door door(site.path(), site.connection);
        QCOMPARE(door.waitFor(QStringLiteral("settled "), 1, 120000), 1);
        const QString said = door.said(QStringLiteral("settled ")).constFirst();
        QVERIFY2(said.contains(QStringLiteral(": %1 swipes stored, 1 not stored.").arg(rows)),
                 qPrintable(said));
        QVERIFY2(door.stop(), qPrintable(door.all()));
    }
    quickRoster(*site.c);
    const QString passes = markPassesOver(site.connection, file, 3);
    QVERIFY2(passes.isEmpty(), qPrintable(passes));
    upgradeByOwner(site);
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("555555"));
    std::unique_ptr<db::Connection> office(db::Connection::open(site.connection));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*office, file);
    QVERIFY2(person.imported && person.stored == 1, qPrintable(person.text()));
    QCOMPARE(stored(*site.c), every);
}

void tst_DoorCrash::aUserIdReadBeforeTheStaffIsNoSwipeAfterAKill_data()
{
    test::backendRows();
}

// A member is given the UserID E1042 by SQL before the door starts. E1042,
// Ann's card and Bob's are read as it starts, before it has read the staff
// (on the server, another program holds the staff table meanwhile), and it
// is killed after its second line. The cards waited for that reading:
// E1042 was refused and written nowhere, the two cards' lines are the two
// written. The next start stores both cards' swipes and nothing of E1042,
// nor does another site's import of the file or a person's of a renamed
// copy.
void tst_DoorCrash::aUserIdReadBeforeTheStaffIsNoSwipeAfterAKill()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    test::addStaffMember(*site.c, QStringLiteral("E1042"), QStringLiteral("Eve Newman"),
                         QStringLiteral("CARD9"));
    QString first;
    {
        std::unique_ptr<db::Connection> upgrade;
        if (db::Backend(backend) == db::Backend::PostgreSQL) {
            upgrade.reset(db::Connection::open(site.connection));
            upgrade->beginTransaction();
            upgrade->execute(QStringLiteral("LOCK TABLE tblUsers IN ACCESS EXCLUSIVE MODE"));
        }
        Door door(site.path(), site.connection, "door-line-written:2");
        door.swipes({{"E1042", 1, "14:09:05"}, {"CARD1", 1, "14:09:06"}, {"CARD2", 2, "14:09:07"}});
        door.waitFor(QStringLiteral("submitted "), 3);
        if (upgrade)
            upgrade->rollback();
        QVERIFY2(door.killedThere(), qPrintable(door.all()));
        first = door.all();
    }
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    QStringList written;
    SyncFileReader reader(file);
    for (SyncFileReader::NumberedLine line; reader.next(line);) {
        QString why;
        if (const std::optional<SyncSwipe> swipe = SyncFileReader::checkRecord(line, &why))
            written << swipe->identifier;
    }
    QStringList every{QStringLiteral("%1|14:09:06|1").arg(Ann),
                      QStringLiteral("%1|14:09:07|2").arg(Bob),
                      QStringLiteral("%1|14:10:00|1").arg(Bob)};
    every.sort();
    const QString said = startAgain(site);
    QVERIFY2(stored(*site.c) == every, qPrintable(first + QLatin1Char('\n') + said));
    QCOMPARE(written, (QStringList{Ann, Bob}));
    QVERIFY2(first.contains(QStringLiteral("noted The card read at 04/03/2024 14:09:05 (E1042) "
                                           "has the form of a staff member's UserID")),
             qPrintable(first));
    const QString copy = QDir(site.path()).filePath(QStringLiteral("renamed.sync"));
    QVERIFY(QFile::copy(file, copy));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, copy);
    QVERIFY2(person.imported, qPrintable(person.text()));
    QCOMPARE(stored(*site.c), every);
    const QString location = site.places->location(QStringLiteral("other"));
    std::unique_ptr<db::Connection> other = test::makeStaffDatabase(location);
    test::addStaffMember(*other, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*other, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    test::addStaffMember(*other, QStringLiteral("E1042"), QStringLiteral("Eve Newman"),
                         QStringLiteral("CARD9"));
    const SwipeImportSummary elsewhere = SwipeFileImport::run(*other, file);
    QVERIFY2(elsewhere.imported, qPrintable(elsewhere.text()));
    QCOMPARE(stored(*other), every.mid(0, 2));
}

void tst_DoorCrash::killedAsALineIsRecordedBesideTheList_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("point");
    const QList<QByteArray> points{"blind-record-before:2", "blind-record-written:2",
                                   "blind-record-synced:2"};
    for (const auto &[backend, name] :
         {std::pair{db::Backend::SQLite, "sqlite"}, std::pair{db::Backend::PostgreSQL, "postgres"}})
        for (const char *road : {"a login without the marks", "no marks table",
                                 "no marks table, started again before the upgrade"})
            for (const QByteArray &point : points)
                if (backend == db::Backend::PostgreSQL || road[0] == 'n')
                    QTest::addRow("%s, %s, %s", name, road, point.constData())
                        << int(backend) << QString::fromLatin1(road) << point;
}

// A door that keeps no marks (its login may not use them, or the database
// has none before its owner's upgrade) stores Ann's 14:09:05 and Bob's
// 14:09:06, lines 3 and 4 of 20240304-1.sync, and is killed as it records
// what became of line 4 beside its list (Bob's swipe is in the database by
// then); the office removes Ann's. Once the marks may be used, the next
// start records what the records tell: a line whose record was not on the
// disk is taken up again, found there, and no line is stored twice; the
// list never claims a line its record does not hold. Where a start before
// the upgrade went by the list alone, it took line 4 up and recorded it,
// so Bob's swipe, removed by the office after it, stays removed too. A
// person's import of the file afterwards stores nothing.
void tst_DoorCrash::killedAsALineIsRecordedBesideTheList()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, road);
    QFETCH(QByteArray, point);
    const bool login = road == QLatin1String("a login without the marks");
    const bool startedBefore = road.endsWith(QLatin1String("before the upgrade"));
    Site site = login ? makeSite(backend) : siteWithoutMarks(backend);
    std::unique_ptr<ListAloneLogin> listAlone;
    if (login) {
        listAlone = std::make_unique<ListAloneLogin>(*site.c);
        site.connection = listAlone->connection(site.connection);
    }
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const QString bob = QStringLiteral("%1|14:09:06|2").arg(Bob);
    {
        Door door(site.path(), site.connection, point);
        door.swipe("CARD1", 1, "14:09:05");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        door.swipe("CARD2", 2, "14:09:06");
        QVERIFY2(door.killedThere(), qPrintable(door.all()));
    }
    // Recorded after the swipe's commit.
    QCOMPARE(stored(*site.c).count(bob), 1);
    QStringList removed{QStringLiteral("14:09:05")};
    QCOMPARE(removeAt(*site.c, removed.constFirst()), 1);
    if (startedBefore) {
        Door door(site.path(), site.connection);
        // The earlier file is taken up before this run's swipe.
        door.swipe("CARD1", 2, "14:09:30");
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 1), 1);
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
        removed << QStringLiteral("14:09:06");
        QCOMPARE(removeAt(*site.c, removed.constLast()), 1);
    }
    if (listAlone)
        listAlone->grantMarks();
    else
        upgradeByOwner(site);
    const QString said = startAgain(site);
    QCOMPARE(stored(*site.c), expected(site, removed));
    // Line 4 recorded before the kill, or by the start before the upgrade.
    const bool fourRecorded = startedBefore || !point.startsWith("blind-record-before");
    QVERIFY2(said.contains(QStringLiteral("noted The database's marks now hold the %1 line(s) of "
                                          "%2 this door stored while it could not use them.")
                               .arg(fourRecorded ? 2 : 1)
                               .arg(QDir::toNativeSeparators(file))),
             qPrintable(said));
    QVERIFY2(fourRecorded || said.contains(QStringLiteral("1 already there")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("settled that the database's marks do not")),
             qPrintable(said));
    QVERIFY2(!QFileInfo::exists(QDir(site.path()).filePath(BlindRecords::fileName())),
             qPrintable(said));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 0, qPrintable(person.text()));
    QCOMPARE(stored(*site.c), expected(site, removed));
}

void tst_DoorCrash::killedAsALateLineIsMarked_data()
{
    pointRows({"late-lines-commit-before", "late-lines-commit-after"});
}

// Ann's 14:09:05 stored (line 3), then a card E1042 read while no member
// has that UserID: its line 4 is written by the card's text, an unknown
// card's. A site's own import then makes a member with the UserID E1042
// (SQL, while the door runs), and the staff's next reading, after the
// unknown card 555555 (line 5), finds the line; the door is killed as it
// names it in the mark. Neither the next start nor a person's import of the
// file books line 4 to that member, and every other line is stored once.
// A copy of the file under another name is a file the marks do not know:
// imported whole, it books line 4 to the member, as the door warns.
void tst_DoorCrash::killedAsALateLineIsMarked()
{
    QELM_FETCH_BACKEND();
    QFETCH(QByteArray, point);
    Site site = makeSite(backend);
    const QString eve = QStringLiteral("E1042");
    {
        Door door(site.path(), site.connection, point);
        door.swipes({{"CARD1", 1, "14:09:05"}, {"E1042", 1, "14:09:06"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
        QCOMPARE(door.said(QStringLiteral("recorded 2 ")), QStringList{"recorded 2 not"});
        test::addStaffMember(*site.c, eve, QStringLiteral("Eve Later"), QVariant());
        // The staff is read again after an unknown card, once a retry
        // interval (200 ms) at most.
        QTest::qWait(300);
        door.swipe("555555", 1, "14:09:07");
        QVERIFY2(door.killedThere(), qPrintable(door.all()));
    }
    QStringList every{QStringLiteral("%1|14:09:05|1").arg(Ann),
                      QStringLiteral("%1|14:10:00|1").arg(Bob)};
    every.sort();
    const QString said = startAgain(site);
    // The list never passed a line the mark does not name.
    QVERIFY2(!said.contains(QStringLiteral("settled that the database's marks do not")),
             qPrintable(said));
    // Killed before the commit, the record beside the list of line 4 as an
    // unknown card's tells the next start: it is not booked to E1042.
    QVERIFY2(stored(*site.c) == every, qPrintable(said));
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 0, qPrintable(person.text()));
    QVERIFY2(stored(*site.c) == every, qPrintable(person.text()));
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("left.sync"));
    QVERIFY(QFile::copy(file, copy));
    const SwipeImportSummary copied = SwipeFileImport::runPastMarks(*site.c, copy);
    QVERIFY2(copied.imported && copied.stored == 1 && copied.alreadyThere == 1,
             qPrintable(copied.text()));
    every << QStringLiteral("%1|14:09:06|1").arg(eve);
    every.sort();
    QCOMPARE(stored(*site.c), every);
}

void tst_DoorCrash::killedOnTheLineByLineRoad_data()
{
    // The catch-up line by line commits line 4 first, then the unknown
    // card's line 5; Bob's line 6 is refused; line 7 is its third commit.
    pointRows({"line-commit-before:2", "line-commit-after:2", "line-commit-before:3",
               "line-commit-after:3"});
}

// Ann's 14:09:05 stored (line 3); while another program holds the writers'
// turn, Ann's 14:09:07, a new starter's card (555555), Bob's 14:09:11, whose
// rows the database refuses for good, and Ann's 14:09:12 wait, and the door
// is killed. The next start takes the file up line by line (Bob's is
// refused) and is killed at a line's commit; the office removes Ann's
// 14:09:07, which the start stored first, and Bob's rows are taken again.
// The start after it stores what waits, none twice, and the removed swipe
// stays removed; once the card is Cy's, a person's import stores that
// swipe alone.
void tst_DoorCrash::killedOnTheLineByLineRoad()
{
    QFETCH(int, backend);
    QFETCH(QByteArray, point);
    if (db::Backend(backend) == db::Backend::PostgreSQL)
        QELM_REQUIRE_POSTGRES();
    Site site = makeSite(backend);
    refuseBob(*site.c, true);
    killedWithReadsWaiting(site, {{"CARD1", 2, "14:09:07"},
                                  {"555555", 1, "14:09:09"},
                                  {"CARD2", 1, "14:09:11"},
                                  {"CARD1", 1, "14:09:12"}});
    if (QTest::currentTestFailed())
        return;
    {
        Door door(site.path(), site.connection, point);
        QVERIFY2(door.killedThere(60000), qPrintable(door.all()));
    }
    QCOMPARE(removeAt(*site.c, QStringLiteral("14:09:07")), 1);
    refuseBob(*site.c, false);
    const QString said = startAgain(site);
    QStringList every{QStringLiteral("%1|14:09:05|1").arg(Ann),
                      QStringLiteral("%1|14:09:11|1").arg(Bob),
                      QStringLiteral("%1|14:09:12|1").arg(Ann),
                      QStringLiteral("%1|14:10:00|1").arg(Bob)};
    every.sort();
    QVERIFY2(stored(*site.c) == every, qPrintable(said));
    test::addStaffMember(*site.c, Cy, QStringLiteral("Cy Young"), QStringLiteral("555555"));
    const QString file = QDir(site.path()).filePath(QStringLiteral("20240304-1.sync"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site.c, file);
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0,
             qPrintable(person.text()));
    every << QStringLiteral("%1|14:09:09|1").arg(Cy);
    every.sort();
    QCOMPARE(stored(*site.c), every);
}

// The door runs once on another copy of the site's database (a copy the IT
// person made, its connection set to it by mistake): it stores two swipes
// there and is stopped, its file all settled in that copy's marks. Pointed
// back at the site's database, whose marks know nothing of that file, the
// next start takes the file up into it: the door's list keeps a file it
// settled until a later start finds the marks of the database it then uses
// holding it.
void tst_DoorCrash::aRunOnAnotherCopyOfTheDatabase()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    const QString copyLocation = site.places->location(QStringLiteral("copy"));
    std::unique_ptr<db::Connection> copy = test::makeStaffDatabase(copyLocation);
    test::addStaffMember(*copy, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*copy, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    {
        Door door(site.path(), test::ScratchDatabases::connectionString(copyLocation));
        door.swipes({{"CARD1", 1, "14:09:05"}, {"CARD2", 2, "14:09:06"}});
        QCOMPARE(door.waitFor(QStringLiteral("recorded "), 2), 2);
        QVERIFY2(door.stopLeaving(0), qPrintable(door.all()));
    }
    QCOMPARE(stored(*copy).size(), 2);
    QCOMPARE(stored(*site.c), QStringList());
    const QString said = startAgain(site);
    QStringList every{QStringLiteral("%1|14:09:05|1").arg(Ann),
                      QStringLiteral("%1|14:09:06|2").arg(Bob),
                      QStringLiteral("%1|14:10:00|1").arg(Bob)};
    every.sort();
    QVERIFY2(stored(*site.c) == every, qPrintable(said));
    // Both files settled in the site's database: the next start finds them
    // in its marks, takes nothing up, and they leave the list (its own
    // swipe is there already).
    const QString again = startAgain(site);
    QVERIFY2(!again.contains(QStringLiteral("settled ")), qPrintable(again));
    QCOMPARE(stored(*site.c), every);
    QVERIFY(fixture::listedWaiting(site.path()).isEmpty());
}

} // namespace doorcrash

using doorcrash::tst_DoorCrash;
QELM_TEST_MAIN(tst_DoorCrash)

#include "tst_doorcrash.moc"
