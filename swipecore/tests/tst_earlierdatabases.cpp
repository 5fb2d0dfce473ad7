// A site's staff database as each earlier version's maker left it
// (test::earlierDatabase: no tblDoorSettled, one without its lines' columns,
// one with UnsettledLines alone, a version 13 with both, the previous
// version's), on either backend. A door stores swipes on it as it is, the
// owner's upgrade (DUM::CheckDatabaseVersion) takes it to the current
// version, the door stores more and takes up what waits, and a person's
// import of the door's files then stores what only the import can (a card
// given to its member since) and nothing twice, and brings back none of the
// swipes the office removed after the upgrade.
#include "modrtvcore.h"
#include "staffbookkeeping.h"
#include "staffdb/dum.h"
#include "staffschema.h"
#include "swipefileimport.h"
#include "swipequeue.h"
#include "earlierdatabases.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <algorithm>
#include <memory>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace earlierdatabases {

const QString Ann = test::guidFor(1);
const QString Bob = test::guidFor(2);
const QString Cy = test::guidFor(3);

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 3, 4), QTime(hour, minute, second));
}

QString swipe(const QString &userId, const char *time, int code)
{
    return QStringLiteral("%1|%2|%3").arg(userId, QLatin1String(time)).arg(code);
}

int databaseVersion(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters")).toInt();
}

// A door's run on the folder: the swipes read, each recorded (stored, or
// its line left to wait) before the door stops. The earlier runs' files it
// takes up at its start are stored before its own swipes.
struct Read
{
    const char *card;
    int code;
    QDateTime when;
};
bool doorRun(std::initializer_list<Read> reads)
{
    SwipeQueue door;
    if (!door.claim())
        return false;
    door.connectNow();
    if (!QTest::qWaitFor([&door] { return door.knowsHolders(); }, 30000))
        return false;
    QSignalSpy recorded(&door, &SwipeQueue::recorded);
    for (const Read &read : reads)
        door.submit(QLatin1String(read.card), read.code, read.when);
    const bool all =
        QTest::qWaitFor([&] { return recorded.size() == qsizetype(reads.size()); }, 60000);
    door.stop();
    return all;
}

class tst_EarlierDatabases : public QObject
{
    Q_OBJECT

private slots:
    void theOwnersUpgradeKeepsTheDoorsSwipes_data();
    void theOwnersUpgradeKeepsTheDoorsSwipes();
};

void tst_EarlierDatabases::theOwnersUpgradeKeepsTheDoorsSwipes_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("name");
    for (const auto &[backend, label] :
         {std::pair{db::Backend::SQLite, "sqlite"}, std::pair{db::Backend::PostgreSQL, "postgres"}})
        for (const test::EarlierDatabase &kept : test::earlierDatabases())
            QTest::addRow("%s %s", label, qPrintable(kept.name)) << int(backend) << kept.name;
}

void tst_EarlierDatabases::theOwnersUpgradeKeepsTheDoorsSwipes()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, name);
    const auto &all = test::earlierDatabases();
    const auto kept = std::find_if(all.cbegin(), all.cend(),
                                   [&name](const auto &one) { return one.name == name; });
    QVERIFY(kept != all.cend());
    test::ScratchDatabases places{db::Backend(backend)};
    const QString text = test::earlierDatabase(places, name);
    std::unique_ptr<db::Connection> c(db::Connection::open(text));
    // As its maker left it.
    const QString marks = StaffBookkeeping::doorSettledTable();
    QCOMPARE(databaseVersion(*c), kept->version);
    QCOMPARE(c->tableExists(marks), kept->marks);
    if (kept->marks) {
        QCOMPARE(StaffBookkeeping::hasDoorUnsettledLines(*c), kept->unsettledLines);
        QCOMPARE(StaffBookkeeping::hasDoorUnknownLines(*c), kept->unknownLines);
    }

    QTemporaryDir folder;
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder.path());
    modRtvCore::setConnectionString(text);
    const auto done = qScopeGuard([] { modRtvCore::closeAll(); });
    ScopedMessageScript script;

    // Before the upgrade: Ann's and Bob's cards stored; 777777 no member's.
    QVERIFY(doorRun({{"CARD1", 1, at(14, 9, 5)},
                     {"CARD2", 2, at(14, 9, 6)},
                     {"777777", 1, at(14, 9, 7)},
                     {"CARD1", 2, at(14, 9, 8)}}));
    QStringList before{swipe(Ann, "14:09:05", 1), swipe(Bob, "14:09:06", 2),
                       swipe(Ann, "14:09:08", 2)};
    before.sort();
    QCOMPARE(fixture::storedSwipes(*c), before);

    {
        DUM owner;
        owner.setDBCnn(c.get());
        owner.CheckDatabaseVersion();
    }
    QVERIFY2(databaseVersion(*c) == StaffSchema::CurrentVersion,
             qPrintable(script->texts().join(QLatin1Char('\n'))));
    QVERIFY(StaffBookkeeping::hasDoorUnsettledLines(*c));
    QVERIFY(StaffBookkeeping::hasDoorUnknownLines(*c));

    // The door started again takes up what waits and stores a swipe of its own.
    QVERIFY(doorRun({{"CARD2", 1, at(14, 10, 0)}}));
    QVERIFY(fixture::storedSwipes(*c).contains(swipe(Bob, "14:10:00", 1)));

    // The office removes a swipe of each run, the first's past the unknown
    // card's line; the card is then given to Cy, and a person imports each
    // of the door's files.
    QCOMPARE(fixture::removeSwipesAt(*c, QStringLiteral("14:09:08")), 1);
    QCOMPARE(fixture::removeSwipesAt(*c, QStringLiteral("14:10:00")), 1);
    test::addStaffMember(*c, Cy, QStringLiteral("Cy Young"), QStringLiteral("777777"));
    const QDir dir(folder.path());
    const QStringList files = dir.entryList({QStringLiteral("*.sync")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    qint64 imported = 0;
    for (const QString &file : files) {
        const SwipeImportSummary person = SwipeFileImport::runPastMarks(*c, dir.filePath(file));
        QVERIFY2(person.imported, qPrintable(person.text()));
        imported += person.stored;
    }
    QStringList after{swipe(Ann, "14:09:05", 1), swipe(Bob, "14:09:06", 2),
                      swipe(Cy, "14:09:07", 1)};
    after.sort();
    QCOMPARE(fixture::storedSwipes(*c), after);
    QCOMPARE(imported, qint64(1));
}

} // namespace earlierdatabases

using earlierdatabases::tst_EarlierDatabases;
QELM_TEST_MAIN(tst_EarlierDatabases)

#include "tst_earlierdatabases.moc"
