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
#include "swipecore/tests/queuestop.h"
#include "syncfilereader.h"
#include "unstoredledger.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/showntext.h"
#include "platform/core/transaction.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>
#include <optional>

#include <unistd.h>

using namespace qelm;

namespace {

const QString Ann = test::guidFor(1);
const QString Bob = test::guidFor(2);

QStringList stored(db::Connection &c)
{
    return fixture::storedSwipes(c);
}

// The list's records: file name -> its settled line.
QMap<QString, qint64> records(const QString &folder)
{
    QMap<QString, qint64> listed;
    const QByteArray bytes = test::fileBytes(QDir(folder).filePath(UnstoredLedger::fileName()));
    for (qsizetype at = 0; at + UnstoredLedger::recordSize <= bytes.size();
         at += UnstoredLedger::recordSize) {
        const QByteArray record = bytes.mid(at, UnstoredLedger::recordSize);
        listed.insert(QString::fromUtf8(record.left(42).trimmed()),
                      record.mid(42, 12).toLongLong());
    }
    return listed;
}

// A door's staff database at location: Ann holds CARD1 and, unless she is
// alone, Bob CARD2.
std::unique_ptr<db::Connection> doorDatabase(const QString &location, bool withBob = true)
{
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
    test::addStaffMember(*c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    if (withBob)
        test::addStaffMember(*c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    return c;
}

// The recorder writes its own sync file into folder and stores into the
// database at location.
void pointDoorAt(const QString &folder, const QString &location)
{
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder);
    modRtvCore::setConnectionString(test::ScratchDatabases::connectionString(location));
}

// A door's site: its staff database (doorDatabase) and its folder, which
// the recorder is pointed at, and the messages scripted.
struct DoorSite
{
    explicit DoorSite(int backend, bool withBob = true)
        : places{db::Backend(backend)},
          location(places.location(QStringLiteral("door"))),
          c(doorDatabase(location, withBob))
    {
        pointDoorAt(folder.path(), location);
    }
    test::ScratchDatabases places;
    QString location;
    std::unique_ptr<db::Connection> c;
    QTemporaryDir folder;
    ScopedMessageScript script;
};

using test::thisRunLeft;

QString listPath(const QString &folder)
{
    return QDir(folder).filePath(UnstoredLedger::fileName());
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
    void aStartTakesUpOnlyWhatWasNotSettled_data() { test::backendRows(); }
    void aStartTakesUpOnlyWhatWasNotSettled();
    void anEarlierRunsSwipesCountWhileTheDatabaseIsAway();
    void olderListsAreReadAsTheySay_data();
    void olderListsAreReadAsTheySay();
    void badEntriesAndLinksChangeNothingOutside();
    void whatAListedNameHolds_data();
    void whatAListedNameHolds();
    void aLongListNeverHoldsUpACard();
    void oneDoorAFolder();
    void aReadThatCannotStandInTheFileSaysSo();
    void noCardReadsAsAMembersUserId_data();
    void noCardReadsAsAMembersUserId();
    void aMemberMadeWhileTheDoorRunsIsKnownAfterAnUnknownCard_data() { test::backendRows(); }
    void aMemberMadeWhileTheDoorRunsIsKnownAfterAnUnknownCard();
    void aLineWrittenBeforeItsTextBecameAUserIdIsSaid_data() { test::backendRows(); }
    void aLineWrittenBeforeItsTextBecameAUserIdIsSaid();
    void aStopCountsTheUnknownCardsLinesTheNextStartTakesUp_data() { test::backendRows(); }
    void aStopCountsTheUnknownCardsLinesTheNextStartTakesUp();
    void cardsReadBeforeTheStaffIsReadWaitForIt_data();
    void cardsReadBeforeTheStaffIsReadWaitForIt();
    void aStopBeforeTheMarksAreReadGivesTheListsCountAsAtMost();
    void aStopOfADoorThatMayNotUseTheMarksSaysTheRightIsWanted();
};

void tst_SwipeQueue::swipesWaitForAnotherWriter()
{
    QELM_FETCH_BACKEND();
    DoorSite site(backend);
    auto &[places, location, c, folder, script] = site;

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
    QCOMPARE(thisRunLeft(queue.stop()), 1);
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

// A card read while no member holds it stands by its text; the office gives
// it to Ann and the door reads the holders again (after a card no member
// holds). The card's next swipe of that second names Ann, and is still the
// second swipe of that second, not the first again: stored beside the
// first, which a person's import stores from its card now.
void tst_SwipeQueue::aCardsSecondSwipeWhileItsHolderBecomesKnown()
{
    QELM_FETCH_BACKEND();
    DoorSite site(backend, false);
    auto &[places, location, c, folder, script] = site;
    c->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = NULL"));

    SwipeQueue queue;
    // Each card no member holds has the staff read again.
    queue.setRetryInterval(0);
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    queue.connectNow();
    QTRY_VERIFY(queue.knowsHolders());
    const QDateTime second(QDate(2024, 3, 4), QTime(8, 0, 5, 100));
    const int day = int(QDate(1980, 1, 1).daysTo(second.date()));
    queue.submit(QStringLiteral("CARD1"), 1, second);
    QTRY_COMPARE(recorded.size(), 1);
    c->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = 'CARD1' WHERE UserID = ?"),
               {Ann});
    queue.submit(QStringLiteral("CARD404"), 1, second.addMSecs(200));
    QTRY_COMPARE(recorded.size(), 2);
    queue.submit(QStringLiteral("CARD1"), 1, second.addMSecs(500));
    QTRY_COMPARE(recorded.size(), 3);
    QCOMPARE(syncLines(folder.path()),
             (QStringList{QStringLiteral("CARD1,%1,08:00:05,1").arg(day),
                          QStringLiteral("CARD404,%1,08:00:05,1").arg(day),
                          QStringLiteral("%1,%2,08:00:05,2,1").arg(Ann).arg(day)}));
    QCOMPARE(stored(*c), QStringList{QStringLiteral("%1|08:00:05|1").arg(Ann)});
    const QString file = queue.syncFile();
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    modRtvCore::closeAll();
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*c, file);
    QVERIFY2(person.imported && person.stored == 1, qPrintable(person.text()));
    QCOMPARE(stored(*c), (QStringList{QStringLiteral("%1|08:00:05|1").arg(Ann),
                                      QStringLiteral("%1|08:00:05|1").arg(Ann)}));
}

// The database file is away (a share not mounted) when the queue connects
// and while the swipes are read; the server's own stop and start is the
// journey's (tst_serverrestart).
void tst_SwipeQueue::swipesOfAnOutageAreStoredWhenTheDatabaseAnswers()
{
    test::ScratchDatabases places{db::Backend::SQLite};
    const QString location = places.location(QStringLiteral("door"));
    {
        std::unique_ptr<db::Connection> c = doorDatabase(location);
    }
    const QString away = location + QStringLiteral(".away");
    QVERIFY(QFile::rename(location, away));
    QTemporaryDir folder;
    pointDoorAt(folder.path(), location);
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
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    QVERIFY(fixture::listedWaiting(folder.path()).isEmpty());
    modRtvCore::closeAll();
}

// Swipes at 14:09:05, :07 and :08 are stored, the office removes :08, and
// Bob's swipe then waits for another program's writing when the door ends
// (a stop leaves the list as a kill does: each settled swipe's record
// written at once). The next start stores exactly Bob's swipe, says so and
// counts it alone as waiting; :08 stays removed. A start killed between
// that import and its record finds the swipe there already.
void tst_SwipeQueue::aStartTakesUpOnlyWhatWasNotSettled()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("door"));
    const QString text = test::ScratchDatabases::connectionString(location);
    std::unique_ptr<db::Connection> c = doorDatabase(location);
    QTemporaryDir folder;
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;
    const QDateTime at(QDate(2024, 3, 4), QTime(14, 9, 5));

    QString file;
    {
        SwipeQueue first;
        QVERIFY(first.claim());
        first.connectNow();
        QTRY_VERIFY(first.knowsHolders());
        QSignalSpy recorded(&first, &SwipeQueue::recorded);
        first.submit(QStringLiteral("CARD1"), 1, at);
        first.submit(QStringLiteral("CARD1"), 2, at.addSecs(2));
        first.submit(QStringLiteral("CARD1"), 1, at.addSecs(3));
        QTRY_COMPARE(recorded.size(), 3);
        file = first.syncFile();
        // Header and three swipes: settled through line 5.
        QCOMPARE(records(folder.path()), (QMap<QString, qint64>{{QFileInfo(file).fileName(), 5}}));
        c->execute(QStringLiteral("UPDATE tblRoster SET SwipeDate3 = NULL, SwipeTime3 = NULL, "
                                  "SwipeCode3 = NULL WHERE UserID = ?"),
                   {Ann});
        std::unique_ptr<db::Connection> importer(db::Connection::open(text));
        db::Transaction turn(*importer);
        RosterWriter::takeTurn(*importer);
        QSignalSpy waiting(&first, &SwipeQueue::waitingChanged);
        first.submit(QStringLiteral("CARD2"), 2, at.addSecs(5));
        QTRY_COMPARE(waiting.size(), 1);
        QCOMPARE(thisRunLeft(first.stop()), 1);
    }
    const QString name = QFileInfo(file).fileName();
    QCOMPARE(records(folder.path()), (QMap<QString, qint64>{{name, 5}}));
    QCOMPARE(test::fileMode(listPath(folder.path())) & 0777, 0600);
    QStringList expected{QStringLiteral("%1|14:09:05|1").arg(Ann),
                         QStringLiteral("%1|14:09:07|2").arg(Ann),
                         QStringLiteral("%1|14:09:10|2").arg(Bob)};
    expected.sort();

    std::unique_ptr<db::Connection> importer(db::Connection::open(text));
    auto turn = std::make_unique<db::Transaction>(*importer);
    RosterWriter::takeTurn(*importer);
    {
        SwipeQueue next;
        QSignalSpy found(&next, &SwipeQueue::earlierFound);
        QSignalSpy settled(&next, &SwipeQueue::earlierSettled);
        QVERIFY(next.claim());
        next.connectNow();
        QTRY_COMPARE(found.size(), 1);
        const auto earlier = found.first().first().value<QList<SwipeQueue::Earlier>>();
        QCOMPARE(earlier.size(), 1);
        QCOMPARE(earlier.first().path, file);
        QCOMPARE(earlier.first().swipes, qint64(1));
        // What the window shows while another program writes.
        QCOMPARE(next.pending(), 1);
        turn.reset();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(settled.first().at(1).toBool(), true);
        QCOMPARE(settled.first().at(2).toString(),
                 QStringLiteral("The swipe file %1 was imported from line 6: 1 swipe stored.")
                     .arg(file));
        QCOMPARE(stored(*c), expected);
        QTRY_COMPARE(next.pending(), 0);
        QCOMPARE(thisRunLeft(next.stop()), 0);
    }
    QVERIFY(fixture::listedWaiting(folder.path()).isEmpty());
    QCOMPARE(script->texts(), QStringList());

    // Killed after that import's commit, before its record: the database's
    // mark, made in that commit, says the file is settled.
    test::writeBytes(listPath(folder.path()), UnstoredLedger::record(name, 5));
    SwipeQueue again;
    QSignalSpy found(&again, &SwipeQueue::earlierFound);
    QSignalSpy settled(&again, &SwipeQueue::earlierSettled);
    QVERIFY(again.claim());
    again.connectNow();
    QTRY_VERIFY(again.knowsHolders());
    QTest::qWait(300);
    QCOMPARE(found.size(), 0);
    QCOMPARE(settled.size(), 0);
    QCOMPARE(stored(*c), expected);
    QCOMPARE(thisRunLeft(again.stop()), 0);
    QVERIFY(fixture::listedWaiting(folder.path()).isEmpty());
    modRtvCore::closeAll();
}

// An earlier run left Bob's swipe waiting for a database that is away, and
// it is still away when the next start reads the list: the window counts
// that swipe from the list's hint, and from the database's marks once it
// answers, until it is stored.
void tst_SwipeQueue::anEarlierRunsSwipesCountWhileTheDatabaseIsAway()
{
    test::ScratchDatabases places{db::Backend::SQLite};
    const QString location = places.location(QStringLiteral("door"));
    {
        std::unique_ptr<db::Connection> c = doorDatabase(location);
    }
    const QString away = location + QStringLiteral(".away");
    QTemporaryDir folder;
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;
    const QDateTime at(QDate(2024, 3, 4), QTime(14, 9, 5));
    {
        SwipeQueue first;
        first.setRetryInterval(100);
        QVERIFY(first.claim());
        first.connectNow();
        QTRY_VERIFY(first.knowsHolders());
        QSignalSpy recorded(&first, &SwipeQueue::recorded);
        first.submit(QStringLiteral("CARD1"), 1, at);
        QTRY_COMPARE(recorded.size(), 1);
        std::unique_ptr<db::Connection> importer(
            db::Connection::open(test::ScratchDatabases::connectionString(location)));
        db::Transaction turn(*importer);
        RosterWriter::takeTurn(*importer);
        QSignalSpy waiting(&first, &SwipeQueue::waitingChanged);
        first.submit(QStringLiteral("CARD2"), 2, at.addSecs(5));
        QTRY_COMPARE(waiting.size(), 1);
        QCOMPARE(thisRunLeft(first.stop()), 1);
    }
    modRtvCore::closeAll();
    QVERIFY(QFile::rename(location, away));
    SwipeQueue next;
    next.setRetryInterval(100);
    QSignalSpy settled(&next, &SwipeQueue::earlierSettled);
    QSignalSpy pendingSpy(&next, &SwipeQueue::pendingChanged);
    QVERIFY(next.claim());
    next.connectNow();
    // The count is the thread's at once; its signal and the database's
    // absence are told after it.
    QTRY_VERIFY(next.away());
    QTRY_VERIFY(!pendingSpy.isEmpty());
    QCOMPARE(next.pending(), 1);
    QVERIFY(QFile::rename(away, location));
    QTRY_COMPARE(settled.size(), 1);
    QTRY_COMPARE(next.pending(), 0);
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(location));
    QCOMPARE(stored(*c), (QStringList{QStringLiteral("%1|14:09:05|1").arg(Ann),
                                      QStringLiteral("%1|14:09:10|2").arg(Bob)}));
    QCOMPARE(thisRunLeft(next.stop()), 0);
    QCOMPARE(script->texts(), QStringList());
    modRtvCore::closeAll();
}

void tst_SwipeQueue::olderListsAreReadAsTheySay_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<qint64>("waiting");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("times");
    // The file's four swipes: 08:00:00 stored, 08:00:05 stored and removed
    // by the office since, 08:00:10 and 08:00:15 never stored.
    const QString from5 = QStringLiteral("was imported from line 5: 2 swipes stored.");
    const QString whole = QStringLiteral("was imported: 3 swipes stored, 1 already there.");
    const QStringList three{QStringLiteral("08:00:00"), QStringLiteral("08:00:10"),
                            QStringLiteral("08:00:15")};
    const QStringList four{QStringLiteral("08:00:00"), QStringLiteral("08:00:05"),
                           QStringLiteral("08:00:10"), QStringLiteral("08:00:15")};
    const QByteArray count("20240304-1.sync,2\n");
    const QByteArray record = UnstoredLedger::record(QStringLiteral("20240304-1.sync"), 4);
    // Nothing known: the whole file, as an older door's start took it.
    QTest::newRow("name alone") << QByteArray("20240304-1.sync\n") << true << qint64(4) << whole
                                << four;
    // Where the database keeps no marks, the list is all there is: an older
    // door's count of what it left at its end (its last swipes), or its line.
    QTest::newRow("name and count, no marks") << count << false << qint64(2) << from5 << three;
    QTest::newRow("record, no marks") << record << false << qint64(2) << from5 << three;
    // Where it keeps them, a file they do not know is no file the list may
    // settle for them: taken up whole, none stored twice.
    const QString from3 = QStringLiteral("was imported from line 3: 3 swipes stored, 1 already there.");
    QTest::newRow("name and count, marks") << count << true << qint64(4) << from3 << four;
    QTest::newRow("record, marks") << record << true << qint64(4) << from3 << four;
}

void tst_SwipeQueue::olderListsAreReadAsTheySay()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, marks);
    QFETCH(qint64, waiting);
    QFETCH(QString, said);
    QFETCH(QStringList, times);
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = doorDatabase(location, false);
    if (!marks) {
        // A database of the version before the marks, as its owner left it.
        c->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
        c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    }
    const int day = int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 4)));
    QCOMPARE(RosterWriter(*c).store(Ann, day, QStringLiteral("08:00:00"), 1),
             RosterWriter::Outcome::Stored);
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("20240304-1.sync"));
    SyncFileWriter::writeFile(file, {{Ann, day, QStringLiteral("08:00:00"), 1},
                                     {Ann, day, QStringLiteral("08:00:05"), 2},
                                     {Ann, day, QStringLiteral("08:00:10"), 1},
                                     {Ann, day, QStringLiteral("08:00:15"), 2}});
    test::writeBytes(listPath(folder.path()), entry);
    pointDoorAt(folder.path(), location);

    SwipeQueue queue;
    QSignalSpy found(&queue, &SwipeQueue::earlierFound);
    QSignalSpy settled(&queue, &SwipeQueue::earlierSettled);
    QVERIFY(queue.claim());
    queue.connectNow();
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().first().value<QList<SwipeQueue::Earlier>>().first().swipes, waiting);
    QCOMPARE(settled.first().at(2).toString(),
             QStringLiteral("The swipe file %1 %2").arg(file, said));
    QStringList expected;
    for (const QString &time : times)
        expected << QStringLiteral("%1|%2|%3")
                        .arg(Ann, time)
                        .arg(time.endsWith(QLatin1String("05"))
                                     || time.endsWith(QLatin1String("15"))
                                 ? 2
                                 : 1);
    expected.sort();
    QCOMPARE(stored(*c), expected);
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    // Settled; without the marks the file stays listed until they hold it.
    QVERIFY(fixture::listedWaiting(folder.path()).isEmpty());
    if (!marks)
        QVERIFY(QFileInfo::exists(listPath(folder.path())));
    modRtvCore::closeAll();
}

// The list and the files it names are read as the door's own files only:
// links to files elsewhere, a name that climbs out of the folder, a hard
// link, a file that is no sync file, a missing file and a line that is no
// entry are each named and dropped, and nothing of them is read, imported,
// written or shown. A link in the list's own place is replaced, never
// written through.
void tst_SwipeQueue::badEntriesAndLinksChangeNothingOutside()
{
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = doorDatabase(location);
    const int day = int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 4)));
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QDir door(folder.path());
    const QDir away(outside.path());
    const QByteArray secret("root:x:0:0:root:/root:/bin/bash\n");
    const QString outsideSync = away.filePath(QStringLiteral("20240304-9.sync"));
    SyncFileWriter::writeFile(outsideSync, {{Ann, day, QStringLiteral("09:00:00"), 1}});
    test::writeBytes(away.filePath(QStringLiteral("passwd")), secret);
    const QString outsideList = away.filePath(QStringLiteral("list.txt"));
    test::writeBytes(outsideList, "20240304-1.sync\n");
    for (const QString &name : away.entryList(QDir::Files))
        QVERIFY(QFile::setPermissions(away.filePath(name),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const auto outsideState = [&] {
        QStringList state;
        for (const QString &name : away.entryList(QDir::Files))
            state << name + QLatin1Char(' ')
                         + QString::number(test::fileMode(away.filePath(name)), 8)
                         + QLatin1Char(' ')
                         + QString::fromUtf8(test::fileBytes(away.filePath(name)).toHex());
        return state;
    };
    const QStringList before = outsideState();

    SyncFileWriter::writeFile(door.filePath(QStringLiteral("20240304-1.sync")),
                              {{Bob, day, QStringLiteral("09:30:00"), 1}});
    QVERIFY(QFile::link(outsideSync, door.filePath(QStringLiteral("20240304-2.sync"))));
    QVERIFY(QFile::link(away.filePath(QStringLiteral("passwd")),
                        door.filePath(QStringLiteral("20240304-3.sync"))));
    test::writeBytes(door.filePath(QStringLiteral("20240304-4.sync")), secret);
    QCOMPARE(
        ::link(QFile::encodeName(outsideSync).constData(),
               QFile::encodeName(door.filePath(QStringLiteral("20240304-5.sync"))).constData()),
        0);
    SyncFileWriter::writeFile(door.filePath(QStringLiteral("notes.sync")),
                              {{Ann, day, QStringLiteral("09:10:00"), 1}});
    test::writeBytes(listPath(folder.path()),
                     "20240304-1.sync\n20240304-2.sync\n20240304-3.sync\n20240304-4.sync\n"
                     "20240304-5.sync\n../"
                         + QFileInfo(outside.path()).fileName().toUtf8()
                         + "/20240304-9.sync\n20240304-6.sync\nnotes.sync\n"
                           "a line, that is no entry\n");
    // New lists a killed start left half made beside the list: one a file,
    // one a link to a file outside.
    test::writeBytes(listPath(folder.path()) + QStringLiteral(".kIll01"), "20240304-1.sync\n");
    QVERIFY(QFile::link(outsideList, listPath(folder.path()) + QStringLiteral(".lInk02")));
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;

    QStringList said;
    {
        SwipeQueue queue;
        QSignalSpy noted(&queue, &SwipeQueue::noted);
        QSignalSpy settled(&queue, &SwipeQueue::earlierSettled);
        QVERIFY(queue.claim());
        queue.connectNow();
        QTRY_COMPARE(settled.size(), 1);
        for (const auto &args : noted)
            said << args.first().toString();
        for (const auto &args : settled)
            said << args.at(2).toString();
        QCOMPARE(thisRunLeft(queue.stop()), 0);
    }
    const QString all = said.join(QLatin1Char('\n'));
    for (const QString &words :
         {QStringLiteral("20240304-2.sync, which is a symbolic link"),
          QStringLiteral("20240304-3.sync, which is a symbolic link"),
          QStringLiteral("20240304-4.sync, which is not a sync file;"),
          QStringLiteral("20240304-5.sync, which has another name as well (a hard link)"),
          QStringLiteral("20240304-9.sync, which is outside the folder"),
          QStringLiteral("20240304-6.sync, which is missing"),
          QStringLiteral("notes.sync, which is not a sync file the door makes"),
          QStringLiteral("cannot be read (it is no entry) and tells no file of the door's; it is "
                         "kept as it stood.")})
        QVERIFY2(all.contains(words), qPrintable(words + QStringLiteral("\n--\n") + all));
    QVERIFY2(!all.contains(QStringLiteral("root:x")), qPrintable(all));
    // Only the door's own file was taken up, and stays listed settled until
    // the next start finds it in the marks; the line that is no entry is
    // kept as it stood, padded to a record.
    QCOMPARE(stored(*c), QStringList{QStringLiteral("%1|09:30:00|1").arg(Bob)});
    QCOMPARE(test::fileBytes(listPath(folder.path())),
             UnstoredLedger::record(QStringLiteral("20240304-1.sync"), 3)
                 + QByteArray("a line, that is no entry").leftJustified(63, ' ') + '\n');
    QFile::remove(listPath(folder.path()));
    QCOMPARE(door.entryList({UnstoredLedger::fileName() + QStringLiteral(".*")},
                            QDir::Files | QDir::System),
             QStringList());
    QCOMPARE(outsideState(), before);

    // A link in the list's place: not read, not written through.
    QVERIFY(QFile::link(outsideList, listPath(folder.path())));
    {
        SwipeQueue queue;
        QSignalSpy noted(&queue, &SwipeQueue::noted);
        QSignalSpy recorded(&queue, &SwipeQueue::recorded);
        QVERIFY(queue.claim());
        queue.connectNow();
        queue.submit(QStringLiteral("CARD1"), 1, QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
        QTRY_COMPARE(recorded.size(), 1);
        QTRY_VERIFY(!noted.isEmpty());
        QVERIFY2(noted.first().first().toString().contains(QStringLiteral("symbolic link")),
                 qPrintable(noted.first().first().toString()));
        QVERIFY(!QFileInfo(listPath(folder.path())).isSymLink());
        QCOMPARE(thisRunLeft(queue.stop()), 0);
    }
    QCOMPARE(outsideState(), before);
    QStringList expected{QStringLiteral("%1|09:30:00|1").arg(Bob),
                         QStringLiteral("%1|10:00:00|1").arg(Ann)};
    expected.sort();
    QCOMPARE(stored(*c), expected);
    modRtvCore::closeAll();
}

void tst_SwipeQueue::whatAListedNameHolds_data()
{
    QTest::addColumn<QString>("holds");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QString>("why");
    QTest::newRow("the door's file") << "door" << true << false << QString();
    QTest::newRow("nothing") << "nothing" << false << true << "is missing";
    QTest::newRow("a symbolic link") << "symbolic" << false << true << "is a symbolic link";
    QTest::newRow("a hard link") << "hard" << false << true
                                 << "has another name as well (a hard link)";
    QTest::newRow("a folder") << "folder" << false << true << "is not a regular file";
    QTest::newRow("no sync file") << "other" << false << true << "is not a sync file";
    // Left listed for a later start.
    QTest::newRow("no rights now") << "unreadable" << false << false << "cannot be read now: ";
}

// A listed name is opened as a file of the folder's own that starts as a sync
// file; what it names otherwise is gone (the entry dropped), unless it may
// be read later.
void tst_SwipeQueue::whatAListedNameHolds()
{
    QFETCH(QString, holds);
    QFETCH(bool, opens);
    QFETCH(bool, gone);
    QFETCH(QString, why);
    QTemporaryDir folder;
    QTemporaryDir away;
    const QString name = QStringLiteral("20240304-1.sync");
    const QString path = QDir(folder.path()).filePath(name);
    const QString outside = away.filePath(QStringLiteral("theirs.sync"));
    SyncFileWriter::writeFile(outside, {{Ann, 16000, QStringLiteral("08:00:00"), 1}});
    if (holds == QLatin1String("door") || holds == QLatin1String("unreadable"))
        SyncFileWriter::writeFile(path, {{Ann, 16000, QStringLiteral("08:00:00"), 1}});
    else if (holds == QLatin1String("symbolic"))
        QVERIFY(QFile::link(outside, path));
    else if (holds == QLatin1String("hard"))
        QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()),
                 0);
    else if (holds == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (holds == QLatin1String("other"))
        test::writeBytes(path, "not a sync file\n");
    if (holds == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(path, {}));

    const UnstoredLedger ledger(folder.path());
    QString said;
    bool isGone = !gone;
    int fd = -1;
    {
        // Root may read any file: no rights, as another user.
        std::optional<test::ScopedReader> reader;
        if (holds == QLatin1String("unreadable"))
            reader.emplace();
        fd = ledger.openListed(name, &said, &isGone);
    }
    if (fd >= 0)
        ::close(fd);
    QCOMPARE(fd >= 0, opens);
    if (!opens) {
        QCOMPARE(isGone, gone);
        QVERIFY2(said.startsWith(why), qPrintable(said));
    }
}

// A list of 100,000 entries (a folder's years, or a planted list): a card
// read while the catch-up reads them, and while it then waits for another
// program's writing, is written to the sync file at once; the missing files
// are dropped with a count, the two real ones stored before the card.
void tst_SwipeQueue::aLongListNeverHoldsUpACard()
{
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("door"));
    const QString text = test::ScratchDatabases::connectionString(location);
    std::unique_ptr<db::Connection> c = doorDatabase(location);
    const int day = int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 1)));
    QTemporaryDir folder;
    const QDir door(folder.path());
    SyncFileWriter::writeFile(door.filePath(QStringLiteral("20240301-50000.sync")),
                              {{Ann, day, QStringLiteral("08:00:00"), 1}});
    SyncFileWriter::writeFile(door.filePath(QStringLiteral("20240301-100000.sync")),
                              {{Bob, day, QStringLiteral("08:00:00"), 1}});
    QByteArray list;
    list.reserve(100000 * UnstoredLedger::recordSize);
    for (int n = 1; n <= 100000; ++n)
        list += UnstoredLedger::record(QStringLiteral("20240301-%1.sync").arg(n), 2);
    test::writeBytes(listPath(folder.path()), list);
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;

    std::unique_ptr<db::Connection> importer(db::Connection::open(text));
    auto turn = std::make_unique<db::Transaction>(*importer);
    RosterWriter::takeTurn(*importer);
    SwipeQueue queue;
    QSignalSpy found(&queue, &SwipeQueue::earlierFound);
    QSignalSpy noted(&queue, &SwipeQueue::noted);
    QSignalSpy settled(&queue, &SwipeQueue::earlierSettled);
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    QVERIFY(queue.claim());
    queue.connectNow();
    // The staff is read first, before the list: a card waits for nothing
    // else.
    QTRY_VERIFY(queue.knowsHolders());
    const QDateTime at(QDate(2024, 3, 4), QTime(7, 59, 0));
    queue.submit(QStringLiteral("CARD1"), 1, at);
    QCOMPARE(syncLines(folder.path()).filter(QStringLiteral(",07:59:00,")).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 60000);
    const auto earlier = found.first().first().value<QList<SwipeQueue::Earlier>>();
    QCOMPARE(earlier.size(), 2);
    QCOMPARE(queue.pending(), 3);
    // Read while the catch-up waits for the writers' turn.
    queue.submit(QStringLiteral("CARD2"), 2, at.addSecs(1));
    QCOMPARE(syncLines(folder.path()).filter(QStringLiteral(",07:59:01,")).size(), 1);
    QCOMPARE(noted.size(), 21);
    QCOMPARE(noted.last().first().toString(),
             QStringLiteral("99978 more entries of %1 are dropped as well (missing files, "
                            "links, or lines that are not the door's).")
                 .arg(listPath(folder.path())));
    QCOMPARE(settled.size(), 0);
    turn.reset();
    QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 2, 60000);
    QCOMPARE(settled.size(), 2);
    QStringList expected{
        QStringLiteral("%1|08:00:00|1").arg(Ann), QStringLiteral("%1|08:00:00|1").arg(Bob),
        QStringLiteral("%1|07:59:00|1").arg(Ann), QStringLiteral("%1|07:59:01|2").arg(Bob)};
    expected.sort();
    QCOMPARE(stored(*c), expected);
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    QVERIFY(fixture::listedWaiting(folder.path()).isEmpty());
    QCOMPARE(script->texts(), QStringList());
    modRtvCore::closeAll();
}

// A second door on a folder finds it taken and says by whom; it takes up
// nothing of the first one's, and its own file is not listed while the
// first runs. Once the first has ended (a swipe left waiting), the second
// may claim the folder: its file is listed from what it settled, and the
// first one's waiting swipe is stored.
void tst_SwipeQueue::oneDoorAFolder()
{
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("door"));
    const QString text = test::ScratchDatabases::connectionString(location);
    std::unique_ptr<db::Connection> c = doorDatabase(location);
    QTemporaryDir folder;
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 0, 0));

    SwipeQueue first;
    QSignalSpy firstRecorded(&first, &SwipeQueue::recorded);
    QVERIFY(first.claim());
    first.connectNow();
    first.submit(QStringLiteral("CARD1"), 1, at);
    QTRY_COMPARE(firstRecorded.size(), 1);
    const QString firstName = QFileInfo(first.syncFile()).fileName();

    SwipeQueue second;
    QSignalSpy secondRecorded(&second, &SwipeQueue::recorded);
    QSignalSpy secondFound(&second, &SwipeQueue::earlierFound);
    QString why;
    QVERIFY(!second.claim(&why));
    QVERIFY2(why.startsWith(QStringLiteral("Another Glimmet is running on the folder %1 (process "
                                           "%2 on ")
                                .arg(QDir::toNativeSeparators(folder.path()))
                                .arg(::getpid())),
             qPrintable(why));
    // A door that only reads cards later tries by itself, and says so.
    SwipeQueue third;
    third.connectNow();
    third.submit(QStringLiteral("CARD2"), 2, at.addSecs(10));
    QCOMPARE(script->texts().size(), 1);
    QVERIFY2(script->lastText().startsWith(why)
                 && script->lastText().contains(QStringLiteral("own sync file is not listed")),
             qPrintable(script->lastText()));
    QTRY_VERIFY(third.pending() == 0);
    QCOMPARE(thisRunLeft(third.stop()), 0);
    second.connectNow();
    second.submit(QStringLiteral("CARD2"), 1, at.addSecs(1));
    QTRY_COMPARE(secondRecorded.size(), 1);
    QVERIFY(second.syncFile() != first.syncFile());
    QCOMPARE(records(folder.path()), (QMap<QString, qint64>{{firstName, 3}}));
    QCOMPARE(secondFound.size(), 0);

    std::unique_ptr<db::Connection> importer(db::Connection::open(text));
    auto turn = std::make_unique<db::Transaction>(*importer);
    RosterWriter::takeTurn(*importer);
    QSignalSpy waiting(&first, &SwipeQueue::waitingChanged);
    first.submit(QStringLiteral("CARD1"), 2, at.addSecs(2));
    QTRY_COMPARE(waiting.size(), 1);
    QCOMPARE(thisRunLeft(first.stop()), 1);
    turn.reset();

    QVERIFY(second.claim());
    QCOMPARE(records(folder.path()),
             (QMap<QString, qint64>{{firstName, 3}, {QFileInfo(second.syncFile()).fileName(), 3}}));
    second.connectNow();
    QTRY_COMPARE(secondFound.size(), 1);
    QTRY_COMPARE(second.pending(), 0);
    QStringList expected{
        QStringLiteral("%1|09:00:00|1").arg(Ann), QStringLiteral("%1|09:00:01|1").arg(Bob),
        QStringLiteral("%1|09:00:02|2").arg(Ann), QStringLiteral("%1|09:00:10|2").arg(Bob)};
    expected.sort();
    QCOMPARE(stored(*c), expected);
    QCOMPARE(thisRunLeft(second.stop()), 0);
    QVERIFY(fixture::listedWaiting(folder.path()).isEmpty());
    modRtvCore::closeAll();
}

// The 51st read of one card in one second cannot stand in the sync file (a
// day holds 50 swipes) and the day is full: what is said of it is that.
void tst_SwipeQueue::aReadThatCannotStandInTheFileSaysSo()
{
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = doorDatabase(location, false);
    QTemporaryDir folder;
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;

    SwipeQueue queue;
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    queue.connectNow();
    QTRY_VERIFY(queue.knowsHolders());
    const QDateTime second(QDate(2024, 3, 4), QTime(8, 0, 5));
    for (int n = 0; n < 51; ++n)
        queue.submit(QStringLiteral("CARD1"), 1, second.addMSecs(n * 10));
    QCOMPARE(syncLines(folder.path()).size(), 50);
    QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 51, 60000);
    for (int n = 0; n < 50; ++n) {
        const auto outcome = recorded.at(n).first().value<SwipeQueue::Outcome>();
        QVERIFY(outcome.stored && outcome.inSyncFile);
    }
    const auto last = recorded.last().first().value<SwipeQueue::Outcome>();
    QCOMPARE(last.refusal, SwipeQueue::Refusal::DayFull);
    QVERIFY(!last.inSyncFile);
    QCOMPARE(script->texts().size(), 2);
    QVERIFY2(script->texts().first().contains(QStringLiteral("would be swipe 51 of its second")),
             qPrintable(script->texts().first()));
    QVERIFY2(!script->lastText().contains(QStringLiteral("kept in the sync file"))
                 && script->lastText().contains(
                     QStringLiteral("could not be written to the sync file either")),
             qPrintable(script->lastText()));
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    modRtvCore::closeAll();
}

void tst_SwipeQueue::noCardReadsAsAMembersUserId_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("refused");
    // The swipe lines of the door's file: Ann's, and the card's.
    QTest::addColumn<int>("lines");
    const QString bare = Bob.mid(1, 36);
    QTest::newRow("a UserID") << Bob << true << 1;
    QTest::newRow("in lower case") << Bob.toLower() << true << 1;
    QTest::newRow("without braces") << bare.toLower() << true << 1;
    QTest::newRow("with one brace") << Bob.chopped(1) << true << 1;
    QTest::newRow("blanks and a line end around it")
        << (QStringLiteral("\t ") + Bob + QStringLiteral(" \r\n")) << true << 1;
    QTest::newRow("a member's UserID of another form") << QStringLiteral("emp-7") << true << 1;
    // Texts that would break a line, or change what a terminal shows: a
    // card, written spelled out, and still no member's.
    QTest::newRow("a zero byte after it") << (Bob + QChar(0)) << false << 2;
    QTest::newRow("an escape before it") << (QStringLiteral("\x1b[31m") + Bob) << false << 2;
    QTest::newRow("a line break before it") << (QStringLiteral("7\r\n") + Bob) << false << 2;
    QTest::newRow("a swipe line after it")
        << (Bob + QStringLiteral(",16134,08:00:00,1")) << false << 1;
}

// A card's text read as a member's UserID would book the swipe to that
// member wherever the sync file is read: the door's next start, a person's
// import, the synchroniser's server on this site or another. The door takes
// no such card: it says so, the text spelled out, and writes no line. A
// text that is no UserID is a card, whatever bytes it holds, and its line
// reads as no member's.
void tst_SwipeQueue::noCardReadsAsAMembersUserId()
{
    QFETCH(QString, read);
    QFETCH(bool, refused);
    QFETCH(int, lines);
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> c = doorDatabase(location);
    test::addStaffMember(*c, QStringLiteral("EMP-7"), QStringLiteral("Cy Young"),
                         QStringLiteral("CARD3"));
    QTemporaryDir folder;
    pointDoorAt(folder.path(), location);
    ScopedMessageScript script;
    const QDateTime at(QDate(2024, 3, 4), QTime(8, 0, 5));
    quint64 ticket = 0;
    QStringList said;
    {
        SwipeQueue queue;
        QSignalSpy recorded(&queue, &SwipeQueue::recorded);
        QSignalSpy noted(&queue, &SwipeQueue::noted);
        queue.connectNow();
        QTRY_VERIFY(queue.knowsHolders());
        ticket = queue.submit(read, 1, at);
        const quint64 ann = queue.submit(QStringLiteral("CARD1"), 1, at.addSecs(1));
        // Ann's swipe is stored after the card's.
        QTRY_VERIFY(!recorded.isEmpty()
                    && recorded.last().first().value<SwipeQueue::Outcome>().ticket == ann);
        QCOMPARE(thisRunLeft(queue.stop()), 0);
        for (const QList<QVariant> &signal : std::as_const(noted))
            said << signal.first().toString();
    }
    modRtvCore::closeAll();
    // Imported whole into another site's database, and by a person here
    // under another name: Ann's swipe alone, never one of Bob or Cy.
    const QString file =
        QDir(folder.path())
            .filePath(QDir(folder.path()).entryList({QStringLiteral("*.sync")}).first());
    const QString office = places.location(QStringLiteral("office"));
    std::unique_ptr<db::Connection> o = doorDatabase(office);
    test::addStaffMember(*o, QStringLiteral("EMP-7"), QStringLiteral("Cy Young"),
                         QStringLiteral("CARD3"));
    const SwipeImportSummary elsewhere = SwipeFileImport::run(*o, file);
    QVERIFY2(elsewhere.imported, qPrintable(elsewhere.text()));
    QTemporaryDir person;
    const QString copy = QDir(person.path()).filePath(QStringLiteral("copy.sync"));
    QVERIFY(QFile::copy(file, copy));
    const SwipeImportSummary here = SwipeFileImport::runPastMarks(*c, copy);
    QVERIFY2(here.imported, qPrintable(here.text()));
    const QStringList ann{QStringLiteral("%1|08:00:06|1").arg(Ann)};
    QCOMPARE(stored(*o), ann);
    QCOMPARE(stored(*c), ann);
    // The card's line stands in the file, a card no member holds, unless
    // it was refused, or could not stand in a line.
    QCOMPARE(syncLines(folder.path()).size(), lines);
    QCOMPARE(elsewhere.unknownStaff, qint64(lines - 1));
    QCOMPARE(ticket == 0, refused);
    const QString refusal =
        QStringLiteral("The card read at 04/03/2024 08:00:05 (%1) has the form of a staff "
                       "member's UserID, which no card has: it is not taken as a card, and "
                       "was neither stored nor written to the sync file.")
            .arg(shownText(read));
    QCOMPARE(said.contains(refusal), refused);
}

// A site's own import makes a member by SQL while the door runs, with a
// UserID that is no GUID. The next card no member holds has the door read
// the staff again: the new UserID read at a reader is refused, unwritten,
// and the new member's card names its member.
void tst_SwipeQueue::aMemberMadeWhileTheDoorRunsIsKnownAfterAnUnknownCard()
{
    QELM_FETCH_BACKEND();
    DoorSite site(backend);
    auto &[places, location, c, folder, script] = site;

    SwipeQueue queue;
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    QSignalSpy noted(&queue, &SwipeQueue::noted);
    queue.connectNow();
    QTRY_VERIFY(queue.knowsHolders());
    test::addStaffMember(*c, QStringLiteral("E1042"), QStringLiteral("Eve Newman"),
                         QStringLiteral("CARD9"));

    const QDateTime at(QDate(2024, 3, 4), QTime(8, 0, 5));
    const int day = int(QDate(1980, 1, 1).daysTo(at.date()));
    QVERIFY(queue.submit(QStringLiteral("CARD404"), 1, at) != 0);
    QTRY_COMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().first().value<SwipeQueue::Outcome>().refusal,
             SwipeQueue::Refusal::UnknownCard);

    QCOMPARE(queue.submit(QStringLiteral("e1042 "), 1, at.addSecs(1)), quint64(0));
    QVERIFY(!noted.isEmpty());
    QCOMPARE(noted.last().first().toString(),
             QStringLiteral("The card read at 04/03/2024 08:00:06 (e1042 ) has the form of a "
                            "staff member's UserID, which no card has: it is not taken as a "
                            "card, and was neither stored nor written to the sync file."));
    queue.submit(QStringLiteral("CARD9"), 1, at.addSecs(2));
    QTRY_COMPARE(recorded.size(), 2);
    QCOMPARE(syncLines(folder.path()),
             (QStringList{QStringLiteral("CARD404,%1,08:00:05,1").arg(day),
                          QStringLiteral("E1042,%1,08:00:07,1").arg(day)}));
    QCOMPARE(stored(*c), QStringList{QStringLiteral("E1042|08:00:07|1")});
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    modRtvCore::closeAll();
}

// A card's line is written while no member has its text as UserID; a
// member with that UserID is made later. The door's reading of the staff
// while it runs (with no card after it) finds the line and says where it
// stands, since an import of a copy of the file would book it to that
// member; the door's own database names it in the file's mark as a card no
// member held, so this site never books it; the text read again is refused.
void tst_SwipeQueue::aLineWrittenBeforeItsTextBecameAUserIdIsSaid()
{
    QELM_FETCH_BACKEND();
    DoorSite site(backend);
    auto &[places, location, c, folder, script] = site;

    SwipeQueue queue;
    queue.setStaffRefreshInterval(50);
    QSignalSpy recorded(&queue, &SwipeQueue::recorded);
    QSignalSpy noted(&queue, &SwipeQueue::noted);
    queue.connectNow();
    QTRY_VERIFY(queue.knowsHolders());
    const QDateTime at(QDate(2024, 3, 4), QTime(8, 0, 5));
    queue.submit(QStringLiteral("CARD1"), 1, at);
    queue.submit(QStringLiteral("E2001"), 1, at.addSecs(1));
    QTRY_COMPARE(recorded.size(), 2);
    const auto said = [&noted] {
        QStringList texts;
        for (const QList<QVariant> &signal : std::as_const(noted))
            texts << signal.first().toString();
        return texts.join(QLatin1Char('\n'));
    };
    QVERIFY2(!said().contains(QStringLiteral("E2001")), qPrintable(said()));

    test::addStaffMember(*c, QStringLiteral("E2001"), QStringLiteral("Eve Later"),
                         QVariant());
    QTRY_VERIFY2(said().contains(QStringLiteral("The card E2001 stands by its text in the sync "
                                                "file %1 (line(s) 4), and that text is now a "
                                                "staff member's UserID: an import of a copy")
                                     .arg(QDir::toNativeSeparators(queue.syncFile()))),
                 qPrintable(said()));
    QCOMPARE(queue.submit(QStringLiteral("E2001"), 1, at.addSecs(2)), quint64(0));
    QCOMPARE(syncLines(folder.path()).size(), 2);
    // Named in the mark at once as a card no member held: nothing waits,
    // and this site's import of the file does not book it to the member.
    const QString file = queue.syncFile();
    QCOMPARE(thisRunLeft(queue.stop()), 0);
    modRtvCore::closeAll();
    const SwipeImportSummary here = SwipeFileImport::runPastMarks(*c, file);
    QVERIFY2(here.imported, qPrintable(here.text()));
    QCOMPARE(stored(*c), QStringList{QStringLiteral("%1|08:00:05|1").arg(Ann)});
}

// The words at a stop count every line the next start takes up: an unknown
// card's line that no mark names yet (no swipe stored after it) is taken up
// again with the swipe that waits for another program's writing.
void tst_SwipeQueue::aStopCountsTheUnknownCardsLinesTheNextStartTakesUp()
{
    QELM_FETCH_BACKEND();
    DoorSite site(backend);
    auto &[places, location, c, folder, script] = site;
    const QDateTime at(QDate(2024, 3, 4), QTime(8, 0, 5));
    {
        SwipeQueue queue;
        QSignalSpy recorded(&queue, &SwipeQueue::recorded);
        QSignalSpy waiting(&queue, &SwipeQueue::waitingChanged);
        queue.connectNow();
        QTRY_VERIFY(queue.knowsHolders());
        queue.submit(QStringLiteral("CARD1"), 1, at);
        queue.submit(QStringLiteral("CARD404"), 1, at.addSecs(1));
        QTRY_COMPARE(recorded.size(), 2);

        std::unique_ptr<db::Connection> importer(
            db::Connection::open(test::ScratchDatabases::connectionString(location)));
        db::Transaction turn(*importer);
        RosterWriter::takeTurn(*importer);
        queue.submit(QStringLiteral("CARD2"), 1, at.addSecs(2));
        QTRY_COMPARE(waiting.size(), 1);
        const QList<SwipeQueue::Waiting> left = queue.stop();
        QCOMPARE(thisRunLeft(left), 2);
        // Said apart: the unknown card's line is stored only once its card
        // is a member's, however the next start asks.
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.at(0).swipes, qint64(1));
        QCOMPARE(left.at(0).until, SwipeQueue::Waiting::Until::Stored);
        QCOMPARE(left.at(1).swipes, qint64(1));
        QCOMPARE(left.at(1).until, SwipeQueue::Waiting::Until::CardGiven);
        QVERIFY(left.at(1).takenUp);
    }
    SwipeQueue next;
    QSignalSpy found(&next, &SwipeQueue::earlierFound);
    QSignalSpy settled(&next, &SwipeQueue::earlierSettled);
    QVERIFY(next.claim());
    next.connectNow();
    QTRY_COMPARE(found.size(), 1);
    const auto files = found.first().first().value<QList<SwipeQueue::Earlier>>();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().swipes, qint64(2));
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(settled.first().at(3).toLongLong(), qint64(1)); // Bob's, in the database
    QCOMPARE(settled.first().at(4).toLongLong(), qint64(1)); // the unknown card's
    QCOMPARE(thisRunLeft(next.stop()), 0);
    modRtvCore::closeAll();
}

void tst_SwipeQueue::cardsReadBeforeTheStaffIsReadWaitForIt_data()
{
    test::backendCaseRows("ending", {"stored", "stopped at once"});
}

// A member given the UserID E1042 by SQL before the door starts; E1042, Ann's
// card twice in one second and Bob's are read before the door has read the
// staff. They wait for that reading: E1042 is refused, said with the time it
// was read, and written nowhere; the cards are written in the order read,
// Ann's second with its ordinal. A stop at once gives the reading its moment
// and leaves the cards' lines for the next start. No import of the file, on
// another site or by a person under another name, books a swipe to E1042.
void tst_SwipeQueue::cardsReadBeforeTheStaffIsReadWaitForIt()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, ending);
    DoorSite site(backend);
    auto &[places, location, c, folder, script] = site;
    test::addStaffMember(*c, QStringLiteral("E1042"), QStringLiteral("Eve Newman"),
                         QStringLiteral("CARD9"));
    const QDateTime at(QDate(2024, 3, 4), QTime(8, 0, 5, 100));
    const int day = int(QDate(1980, 1, 1).daysTo(at.date()));
    QStringList said;
    QString file;
    {
        SwipeQueue queue;
        QSignalSpy recorded(&queue, &SwipeQueue::recorded);
        QSignalSpy noted(&queue, &SwipeQueue::noted);
        QSignalSpy counted(&queue, &SwipeQueue::pendingChanged);
        QVERIFY(queue.claim());
        // Nothing has read the staff yet: no connectNow.
        const quint64 eve = queue.submit(QStringLiteral("E1042"), 1, at);
        const QList<quint64> cards{queue.submit(QStringLiteral("CARD1"), 1, at.addMSecs(200)),
                                   queue.submit(QStringLiteral("CARD1"), 1, at.addMSecs(400)),
                                   queue.submit(QStringLiteral("CARD2"), 2, at.addSecs(1))};
        QVERIFY(eve != 0);
        QCOMPARE(queue.pending(), 4);
        QCOMPARE(counted.size(), 4);
        if (ending == QLatin1String("stored")) {
            QTRY_COMPARE(recorded.size(), 3);
            QList<quint64> outcomes;
            for (const QList<QVariant> &signal : std::as_const(recorded))
                outcomes << signal.first().value<SwipeQueue::Outcome>().ticket;
            QCOMPARE(outcomes, cards);
            QTRY_COMPARE(queue.pending(), 0);
        }
        queue.stop();
        file = queue.syncFile();
        for (const QList<QVariant> &signal : std::as_const(noted))
            said << signal.first().toString();
    }
    QVERIFY2(said.contains(QStringLiteral(
                 "The card read at 04/03/2024 08:00:05 (E1042) has the form of a staff member's "
                 "UserID, which no card has: it is not taken as a card, and was neither stored "
                 "nor written to the sync file.")),
             qPrintable(said.join(QLatin1Char('\n'))));
    QCOMPARE(syncLines(folder.path()),
             (QStringList{QStringLiteral("%1,%2,08:00:05,1").arg(Ann).arg(day),
                          QStringLiteral("%1,%2,08:00:05,2,1").arg(Ann).arg(day),
                          QStringLiteral("%1,%2,08:00:06,2").arg(Bob).arg(day)}));
    const QStringList expected{QStringLiteral("%1|08:00:05|1").arg(Ann),
                               QStringLiteral("%1|08:00:05|1").arg(Ann),
                               QStringLiteral("%1|08:00:06|2").arg(Bob)};
    if (ending != QLatin1String("stored")) {
        // The next start takes up the lines before a swipe of its own.
        SwipeQueue next;
        QSignalSpy recorded(&next, &SwipeQueue::recorded);
        QVERIFY(next.claim());
        next.connectNow();
        next.submit(QStringLiteral("CARD2"), 1, at.addSecs(60));
        QTRY_COMPARE(recorded.size(), 1);
        QTRY_COMPARE(next.pending(), 0);
        QCOMPARE(thisRunLeft(next.stop()), 0);
        QCOMPARE(stored(*c), expected + QStringList{QStringLiteral("%1|08:01:05|1").arg(Bob)});
        QCOMPARE(fixture::removeSwipesAt(*c, QStringLiteral("08:01:05")), 1);
    }
    QCOMPARE(stored(*c), expected);
    modRtvCore::closeAll();

    // Another site's database, as the synchroniser's server imports it, and
    // this site's under another name, as a person imports a copy.
    std::unique_ptr<db::Connection> other = doorDatabase(places.location(QStringLiteral("other")));
    test::addStaffMember(*other, QStringLiteral("E1042"), QStringLiteral("Eve Newman"),
                         QStringLiteral("CARD9"));
    const SwipeImportSummary elsewhere = SwipeFileImport::run(*other, file);
    QVERIFY2(elsewhere.imported, qPrintable(elsewhere.text()));
    QCOMPARE(stored(*other), expected);
    QTemporaryDir person;
    const QString copy = QDir(person.path()).filePath(QStringLiteral("renamed.sync"));
    QVERIFY(QFile::copy(file, copy));
    const SwipeImportSummary here = SwipeFileImport::runPastMarks(*c, copy);
    QVERIFY2(here.imported, qPrintable(here.text()));
    QCOMPARE(stored(*c), expected);
}

// An earlier run leaves two swipes waiting; a person's import stores them,
// which moves the database's marks but not the door's list. A start while
// the database is away, stopped before it read the marks, has only the
// list's count: it gives it as at most so many, not as swipes the next
// start stores; the next start, reading the marks, finds none waiting.
void tst_SwipeQueue::aStopBeforeTheMarksAreReadGivesTheListsCountAsAtMost()
{
    DoorSite site{int(db::Backend::SQLite)};
    auto &[places, location, c, folder, script] = site;
    const QDateTime at(QDate(2024, 3, 4), QTime(14, 9, 5));
    QString file;
    {
        SwipeQueue first;
        QVERIFY(first.claim());
        first.connectNow();
        QTRY_VERIFY(first.knowsHolders());
        std::unique_ptr<db::Connection> importer(test::ScratchDatabases::open(location));
        db::Transaction turn(*importer);
        RosterWriter::takeTurn(*importer);
        QSignalSpy waiting(&first, &SwipeQueue::waitingChanged);
        first.submit(QStringLiteral("CARD1"), 1, at);
        first.submit(QStringLiteral("CARD2"), 1, at.addSecs(1));
        QTRY_COMPARE(waiting.size(), 1);
        file = first.syncFile();
        const QList<SwipeQueue::Waiting> left = first.stop();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().swipes, qint64(2));
        QCOMPARE(left.first().until, SwipeQueue::Waiting::Until::Stored);
    }
    modRtvCore::closeAll();
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*c, file);
    QVERIFY2(person.imported && person.stored == 2, qPrintable(person.text()));
    c.reset();
    const QString away = location + QStringLiteral(".away");
    QVERIFY(QFile::rename(location, away));
    {
        SwipeQueue next;
        next.setRetryInterval(100);
        QVERIFY(next.claim());
        next.connectNow();
        QTRY_VERIFY(next.away());
        QTRY_COMPARE(next.pending(), 2);
        const QList<SwipeQueue::Waiting> left = next.stop();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().path, file);
        QCOMPARE(left.first().swipes, qint64(2));
        QVERIFY(!left.first().thisRun);
        QCOMPARE(left.first().until, SwipeQueue::Waiting::Until::MarksRead);
    }
    modRtvCore::closeAll();
    QVERIFY(QFile::rename(away, location));
    SwipeQueue again;
    QSignalSpy found(&again, &SwipeQueue::earlierFound);
    QSignalSpy recorded(&again, &SwipeQueue::recorded);
    QVERIFY(again.claim());
    again.connectNow();
    // Stored once the marks were read, which come first.
    again.submit(QStringLiteral("CARD1"), 1, at.addSecs(60));
    QTRY_COMPARE(recorded.size(), 1);
    QCOMPARE(again.pending(), 0);
    QCOMPARE(found.size(), 0);
    QVERIFY(again.stop().isEmpty());
    modRtvCore::closeAll();
}

// A door whose login may not use the database's marks takes up nothing of
// its files at its next start, and no import may store them: what its stop
// leaves waits for that right, and the stop says so rather than that the
// next start stores it. Given the right, the next start stores it.
void tst_SwipeQueue::aStopOfADoorThatMayNotUseTheMarksSaysTheRightIsWanted()
{
    QELM_REQUIRE_POSTGRES();
    DoorSite site{int(db::Backend::PostgreSQL)};
    auto &[places, location, c, folder, script] = site;
    const QString owner = test::ScratchDatabases::connectionString(location);
    const QString role = QStringLiteral("qelm_nomarks_%1").arg(::getpid());
    c->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                   .arg(role, qEnvironmentVariable("PGPASSWORD")));
    db::Connection &staff = *c;
    const auto dropRole = qScopeGuard([&staff, role] {
        modRtvCore::closeAll();
        try {
            staff.execute(QStringLiteral("DROP OWNED BY %1").arg(role));
            staff.execute(QStringLiteral("DROP ROLE %1").arg(role));
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    });
    c->execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA "
                              "public TO %1")
                   .arg(role));
    c->execute(
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
    c->execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(role));
    modRtvCore::setConnectionString(
        QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                 db::ConnectionString::parse(owner).value(QStringLiteral("Database")), role));
    const QDateTime at(QDate(2024, 3, 4), QTime(14, 9, 5));
    {
        SwipeQueue queue;
        QSignalSpy recorded(&queue, &SwipeQueue::recorded);
        QSignalSpy waiting(&queue, &SwipeQueue::waitingChanged);
        QVERIFY(queue.claim());
        queue.connectNow();
        QTRY_VERIFY(queue.knowsHolders());
        queue.submit(QStringLiteral("CARD1"), 1, at);
        QTRY_COMPARE(recorded.size(), 1);
        std::unique_ptr<db::Connection> importer(db::Connection::open(owner));
        db::Transaction turn(*importer);
        RosterWriter::takeTurn(*importer);
        queue.submit(QStringLiteral("CARD2"), 1, at.addSecs(1));
        QTRY_COMPARE(waiting.size(), 1);
        const QList<SwipeQueue::Waiting> left = queue.stop();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().swipes, qint64(1));
        QVERIFY(left.first().thisRun && left.first().takenUp);
        QCOMPARE(left.first().until, SwipeQueue::Waiting::Until::RightGiven);
    }
    c->execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1").arg(role));
    SwipeQueue next;
    QVERIFY(next.claim());
    next.connectNow();
    QTRY_COMPARE(stored(*c), (QStringList{QStringLiteral("%1|14:09:05|1").arg(Ann),
                                          QStringLiteral("%1|14:09:06|1").arg(Bob)}));
    QTRY_COMPARE(next.pending(), 0);
    QVERIFY(next.stop().isEmpty());
}

QELM_TEST_MAIN(tst_SwipeQueue)

#include "tst_swipequeue.moc"
