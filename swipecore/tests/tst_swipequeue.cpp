// The readers' queue: swipes read while another program holds the writers'
// turn are in the sync file at once, stored in turn when it ends, each once
// (two of a card within one second as two), and left to the sync file when
// the program ends first. A watched wait for the turn can be given up.
#include "clsrtvcore.h"
#include "modrtvcore.h"
#include "rosterwriter.h"
#include "swipefileimport.h"
#include "swipequeue.h"
#include "syncfilereader.h"
#include "testsupport.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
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
    std::unique_ptr<db::Connection> importer(db::Connection::open(
        test::ScratchDatabases::connectionString(location)));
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
    const QStringList expected{QStringLiteral("%1|08:00:05|1").arg(Ann),
                               QStringLiteral("%1|08:00:05|1").arg(Ann),
                               QStringLiteral("%1|08:00:05|2").arg(Ann),
                               QStringLiteral("%1|08:00:05|1").arg(Bob)};
    QCOMPARE(stored(*c), expected);
    QCOMPARE(script->texts(), QStringList());

    // The sync file imported again adds nothing; into another database it
    // brings the four swipes, the card's two of one second as two.
    modRtvCore::closeAll();
    const QString file =
        QDir(folder.path()).filePath(QDir(folder.path()).entryList({QStringLiteral("*.sync")}).first());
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
    QVERIFY(syncLines(folder.path()).contains(QStringLiteral("%1,%2,08:01:05,2").arg(Bob).arg(day)));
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

QELM_TEST_MAIN(tst_SwipeQueue)

#include "tst_swipequeue.moc"
