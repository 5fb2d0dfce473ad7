// The readers' queue: swipes read while another program holds the writers'
// turn are in the sync file at once, stored in turn when it ends, each once
// (two of a card within one second as two), and left to the sync file when
// the program ends first. A watched wait for the turn can be given up. While
// the database cannot be reached the swipes wait and are stored once it
// answers; a run that ended with swipes not stored leaves its file listed,
// and the next run stores them, each once.
#include "clsrtvcore.h"
#include "modrtvcore.h"
#include "rosterwriter.h"
#include "swipefileimport.h"
#include "swipequeue.h"
#include "syncfilereader.h"
#include "unstoredledger.h"
#include "testsupport.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;

namespace {

const QString Ann = test::guidFor(1);
const QString Bob = test::guidFor(2);

// "UserID|time|code" of each stored swipe, sorted.
QStringList stored(db::Connection &c)
{
    QStringList swipes;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster"));
    while (q.next())
        for (int n = 1; n <= RosterSlot::Count; ++n)
            if (!q.value(QStringLiteral("SwipeDate%1").arg(n)).isNull())
                swipes << QStringLiteral("%1|%2|%3")
                              .arg(q.value(QStringLiteral("UserID")).toString(),
                                   q.value(QStringLiteral("SwipeTime%1").arg(n)).toString())
                              .arg(q.value(QStringLiteral("SwipeCode%1").arg(n)).toInt());
    swipes.sort();
    return swipes;
}

QStringList syncLines(const QString &folder)
{
    QStringList lines;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.sync")}, QDir::Files))
        for (const QString &line :
             QString::fromUtf8(test::fileBytes(dir.filePath(name))).split(QStringLiteral("\r\n")))
            if (!line.isEmpty() && !SyncFileReader::isHeaderLine(line))
                lines << line;
    return lines;
}

} // namespace

class tst_SwipeQueue : public QObject
{
    Q_OBJECT

private slots:
    void swipesWaitForAnotherWriter_data() { test::backendRows(); }
    void swipesWaitForAnotherWriter();
    void aWatchedWaitCanBeGivenUp_data() { test::backendRows(); }
    void aWatchedWaitCanBeGivenUp();
    void aCardsSecondSwipeWhileItsHolderBecomesKnown_data() { test::backendRows(); }
    void aCardsSecondSwipeWhileItsHolderBecomesKnown();
    void swipesOfAnOutageAreStoredWhenTheDatabaseAnswers();
    void anEarlierRunsSwipesAreStoredAtTheNextStart_data() { test::backendRows(); }
    void anEarlierRunsSwipesAreStoredAtTheNextStart();
};

void tst_SwipeQueue::swipesWaitForAnotherWriter()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
    test::addStaffMember(*c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    QTemporaryDir folder;
    modRtvCore::closeAll(); // a sync file of its own
    modRtvCore::setSyncFolder(folder.path());
    modRtvCore::setConnectionString(test::ScratchDatabases::connectionString(location));
    ScopedMessageScript script;

    SwipeQueue queue;
    QSignalSpy waiting(&queue, &SwipeQueue::waitingChanged);
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    queue.connectNow();
    QTRY_VERIFY(queue.knowsHolders());

    // Another program's import holds the writers' turn.
    std::unique_ptr<db::Connection> importer(
        db::Connection::open(test::ScratchDatabases::connectionString(location)));
    auto turn = std::make_unique<db::Transaction>(*importer);
    RosterWriter::takeTurn(*importer);

    const QDateTime second(QDate(2024, 3, 4), QTime(8, 0, 5, 100));
    queue.submit(QStringLiteral(" CARD1 "), 1, second);
    queue.submit(QStringLiteral("card1"), 1, second.addMSecs(400)); // the same second
    queue.submit(QStringLiteral("CARD2"), 1, second.addMSecs(500));
    queue.submit(QStringLiteral("CARD1"), 2, second.addMSecs(600)); // another code
    const int day = int(QDate(1980, 1, 1).daysTo(second.date()));
    // In the sync file at once, by UserID; the second of a card counted.
    QCOMPARE(syncLines(folder.path()),
             (QStringList{QStringLiteral("%1,%2,08:00:05,1").arg(Ann).arg(day),
                          QStringLiteral("%1,%2,08:00:05,2,1").arg(Ann).arg(day),
                          QStringLiteral("%1,%2,08:00:05,1").arg(Bob).arg(day),
                          QStringLiteral("%1,%2,08:00:05,2").arg(Ann).arg(day)}));
    QTRY_COMPARE(waiting.size(), 1);
    QCOMPARE(waiting.first().first().toBool(), true);
    QCOMPARE(queue.pending(), 4);
    QCOMPARE(stored(*c), QStringList());

    turn->commit();
    turn.reset();
    QTRY_COMPARE(recorded.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto outcome = recorded.at(i).first().value<SwipeQueue::Outcome>();
        QCOMPARE(outcome.ticket, quint64(i + 1));
        QVERIFY(outcome.stored);
        QCOMPARE(outcome.name, i == 2 ? QStringLiteral("Bob Jones") : QStringLiteral("Ann Smith"));
    }
    const QStringList expected{
        QStringLiteral("%1|08:00:05|1").arg(Ann), QStringLiteral("%1|08:00:05|1").arg(Ann),
        QStringLiteral("%1|08:00:05|2").arg(Ann), QStringLiteral("%1|08:00:05|1").arg(Bob)};
    QCOMPARE(stored(*c), expected);
    QCOMPARE(script->texts(), QStringList());

    // The sync file imported again adds nothing; into another database it
    // brings the four swipes, the card's two of one second as two.
    modRtvCore::closeAll();
    const QString file =
        QDir(folder.path())
            .filePath(QDir(folder.path()).entryList({QStringLiteral("*.sync")}).first());
    SwipeImportSummary again = SwipeFileImport::run(*c, file);
    QVERIFY2(again.imported, qPrintable(again.text()));
    QCOMPARE(again.stored, qint64(0));
    QCOMPARE(again.alreadyThere, qint64(4));
    const QString office = places.location(QStringLiteral("office"));
    std::unique_ptr<db::Connection> o = test::makeStaffDatabase(office);
    test::addStaffMember(*o, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*o, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    SwipeImportSummary elsewhere = SwipeFileImport::run(*o, file);
    QCOMPARE(elsewhere.stored, qint64(4));
    QCOMPARE(stored(*o), expected);

    // The program ends while a swipe waits: it stays in the sync file only.
    turn = std::make_unique<db::Transaction>(*importer);
    RosterWriter::takeTurn(*importer);
    queue.submit(QStringLiteral("CARD2"), 2, second.addSecs(60));
    QTRY_COMPARE(waiting.size(), 3);
    QCOMPARE(queue.stop(), 1);
    turn.reset();
    QCOMPARE(stored(*c), expected);
    QVERIFY(
        syncLines(folder.path()).contains(QStringLiteral("%1,%2,08:01:05,2").arg(Bob).arg(day)));
    modRtvCore::closeAll();
}

void tst_SwipeQueue::aWatchedWaitCanBeGivenUp()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("site"));
    test::makeStaffDatabase(location);
    const QString text = test::ScratchDatabases::connectionString(location);
    std::unique_ptr<db::Connection> holder(db::Connection::open(text));
    db::Transaction turn(*holder);
    RosterWriter::takeTurn(*holder);

    std::unique_ptr<db::Connection> waiter(db::Connection::open(text));
    struct Case
    {
        bool keepWaiting;
        int number;
    };
    for (const Case &row : {Case{false, vberr::UserInterrupt}, Case{true, 0}}) {
        int calls = 0;
        waiter->setWriterWait(300);
        waiter->setWriterWaitObserver([&](int) {
            ++calls;
            return row.keepWaiting;
        });
        const int number = test::errorNumber([&] {
            db::Transaction mine(*waiter);
            RosterWriter::takeTurn(*waiter);
        });
        QVERIFY(calls >= 1);
        if (row.keepWaiting) // the wait still ends at writerWait
            QVERIFY(number != 0 && number != vberr::UserInterrupt);
        else
            QCOMPARE(number, row.number);
    }
}

// A door started just now reads a card before its thread has read the
// holders: that line names the card, the card's next one of the same second
// (read once the holders are known) names the member; it is still the
// second swipe of that second, not the first again.
void tst_SwipeQueue::aCardsSecondSwipeWhileItsHolderBecomesKnown()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
    test::addStaffMember(*c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    QTemporaryDir folder;
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder.path());
    modRtvCore::setConnectionString(test::ScratchDatabases::connectionString(location));
    ScopedMessageScript script;

    SwipeQueue queue;
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    const QDateTime second(QDate(2024, 3, 4), QTime(8, 0, 5, 100));
    const int day = int(QDate(1980, 1, 1).daysTo(second.date()));
    queue.submit(QStringLiteral("CARD1"), 1, second);
    QTRY_COMPARE(recorded.size(), 1);
    queue.submit(QStringLiteral("CARD1"), 1, second.addMSecs(500));
    QTRY_COMPARE(recorded.size(), 2);
    QCOMPARE(syncLines(folder.path()),
             (QStringList{QStringLiteral("CARD1,%1,08:00:05,1").arg(day),
                          QStringLiteral("%1,%2,08:00:05,2,1").arg(Ann).arg(day)}));
    QCOMPARE(stored(*c), (QStringList{QStringLiteral("%1|08:00:05|1").arg(Ann),
                                      QStringLiteral("%1|08:00:05|1").arg(Ann)}));
    QCOMPARE(queue.stop(), 0);
    modRtvCore::closeAll();
}

// The database file is away (a share not mounted) when the queue connects
// and while the swipes are read; the server's own stop and start is the
// journey's (tst_serverrestart).
void tst_SwipeQueue::swipesOfAnOutageAreStoredWhenTheDatabaseAnswers()
{
    test::ScratchDatabases places{db::Backend::SQLite};
    const QString location = places.location(QStringLiteral("door"));
    {
        std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
        test::addStaffMember(*c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
        test::addStaffMember(*c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    }
    const QString away = location + QStringLiteral(".away");
    QVERIFY(QFile::rename(location, away));
    QTemporaryDir folder;
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder.path());
    modRtvCore::setConnectionString(test::ScratchDatabases::connectionString(location));
    ScopedMessageScript script;

    SwipeQueue queue;
    queue.setRetryInterval(100);
    QSignalSpy awaySpy(&queue, &SwipeQueue::awayChanged);
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    queue.connectNow();
    const QDateTime second(QDate(2024, 3, 4), QTime(8, 0, 5, 100));
    queue.submit(QStringLiteral("CARD1"), 1, second);
    queue.submit(QStringLiteral("CARD1"), 1, second.addMSecs(300)); // the same second
    queue.submit(QStringLiteral("CARD2"), 2, second.addSecs(2));
    QTRY_COMPARE(awaySpy.size(), 1);
    QCOMPARE(awaySpy.first().at(0).toBool(), true);
    QVERIFY(!awaySpy.first().at(1).toString().isEmpty());
    // Tried again and again meanwhile: nothing given up, nothing said in a box.
    QTest::qWait(500);
    QVERIFY(queue.away());
    QCOMPARE(recorded.size(), 0);
    QCOMPARE(queue.pending(), 3);
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(syncLines(folder.path()).size(), 3);

    // The database back: each stored once, in the order read.
    QVERIFY(QFile::rename(away, location));
    QTRY_COMPARE(recorded.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto outcome = recorded.at(i).first().value<SwipeQueue::Outcome>();
        QCOMPARE(outcome.ticket, quint64(i + 1));
        QVERIFY2(outcome.stored, qPrintable(outcome.error));
    }
    QCOMPARE(awaySpy.size(), 2);
    QCOMPARE(awaySpy.last().at(0).toBool(), false);
    QCOMPARE(queue.pending(), 0);
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(location));
    QCOMPARE(stored(*c), (QStringList{QStringLiteral("%1|08:00:05|1").arg(Ann),
                                      QStringLiteral("%1|08:00:05|1").arg(Ann),
                                      QStringLiteral("%1|08:00:07|2").arg(Bob)}));
    QCOMPARE(script->texts(), QStringList());
    // Every swipe settled: the file is not left for the next run.
    QCOMPARE(queue.stop(), 0);
    QVERIFY(UnstoredLedger::entries(folder.path()).isEmpty());
    modRtvCore::closeAll();
}

void tst_SwipeQueue::anEarlierRunsSwipesAreStoredAtTheNextStart()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
    test::addStaffMember(*c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    QTemporaryDir folder;
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder.path());
    modRtvCore::setConnectionString(test::ScratchDatabases::connectionString(location));
    ScopedMessageScript script;
    const QDateTime second(QDate(2024, 3, 4), QTime(8, 0, 5, 100));
    const int day = int(QDate(1980, 1, 1).daysTo(second.date()));

    // A run ends while its swipes wait for another program's writing.
    QString file;
    {
        SwipeQueue first;
        QVERIFY(first.connectNow().isEmpty());
        QTRY_VERIFY(first.knowsHolders());
        std::unique_ptr<db::Connection> importer(
            db::Connection::open(test::ScratchDatabases::connectionString(location)));
        db::Transaction turn(*importer);
        RosterWriter::takeTurn(*importer);
        QSignalSpy waiting(&first, &SwipeQueue::waitingChanged);
        first.submit(QStringLiteral("CARD1"), 1, second);
        first.submit(QStringLiteral("CARD1"), 1, second.addMSecs(300));
        first.submit(QStringLiteral("CARD2"), 2, second.addSecs(2));
        QTRY_COMPARE(waiting.size(), 1);
        QCOMPARE(first.stop(), 3);
        file = modRtvCore::syncWriter().path();
    }
    modRtvCore::closeAll();
    const QList<UnstoredLedger::Entry> listed = UnstoredLedger::entries(folder.path());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().name, QFileInfo(file).fileName());
    QCOMPARE(listed.first().unstored, qint64(3));
    // The sync file and the list are their owner's alone.
    QCOMPARE(test::fileMode(file) & 0777, 0600);
    QCOMPARE(test::fileMode(QDir(folder.path()).filePath(UnstoredLedger::fileName())) & 0777, 0600);
    // One of them reached the database another way (an import of the file).
    QCOMPARE(RosterWriter(*c).store(Ann, day, QStringLiteral("08:00:05"), 1),
             RosterWriter::Outcome::Stored);

    // The next run takes the file up before its own swipes.
    SwipeQueue next;
    QSignalSpy settled(&next, &SwipeQueue::earlierSettled);
    const QList<SwipeQueue::Earlier> earlier = next.connectNow();
    QCOMPARE(earlier.size(), 1);
    QCOMPARE(earlier.first().path, file);
    QCOMPARE(earlier.first().swipes, qint64(3));
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(settled.first().at(1).toBool(), true);
    QVERIFY2(
        settled.first().at(2).toString().contains(QStringLiteral("2 swipes stored, 1 already")),
        qPrintable(settled.first().at(2).toString()));
    const QStringList expected{QStringLiteral("%1|08:00:05|1").arg(Ann),
                               QStringLiteral("%1|08:00:05|1").arg(Ann),
                               QStringLiteral("%1|08:00:07|2").arg(Bob)};
    QCOMPARE(stored(*c), expected);
    QTRY_COMPARE(next.pending(), 0);
    QVERIFY(UnstoredLedger::entries(folder.path()).isEmpty());
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(next.stop(), 0);

    // Once only: a later run finds nothing to take up.
    SwipeQueue later;
    QVERIFY(later.connectNow().isEmpty());
    QCOMPARE(later.stop(), 0);
    QCOMPARE(stored(*c), expected);
    modRtvCore::closeAll();
}

QELM_TEST_MAIN(tst_SwipeQueue)

#include "tst_swipequeue.moc"
