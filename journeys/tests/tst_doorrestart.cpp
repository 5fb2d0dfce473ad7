// The door's Glimmet (a separate process reading a pseudo-terminal reader)
// killed with swipes waiting, on either backend: three swipes of a card
// stored, the office removes the third, another PC's writing holds the next
// swipe back and the door is killed (kill -9). Started again it stores
// exactly the swipe that waited, says so in true figures and brings back
// nothing removed. A second Glimmet started on the same folder ends at once
// and takes nothing of the running one's; killed with two swipes waiting,
// and killed again while it takes them up, the door stores each once.
#include "doorswipes.h"
#include "journey.h"
#include "sitefixture.h"

#include "swipecore/rosterwriter.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/transaction.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::journeys;

class tst_DoorRestart : public QObject
{
    Q_OBJECT

private slots:
    void doorKilledWithSwipesWaiting_data() { test::backendRows(); }
    void doorKilledWithSwipesWaiting();
};

void tst_DoorRestart::doorKilledWithSwipesWaiting()
{
    QELM_FETCH_BACKEND();
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("The site"));
    SiteFixture site{db::Backend(backend)};
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    site.makeCurrent();
    db::Connection &c = site.connection();
    QTemporaryDir dir;
    const DoorDay day;
    const QList<SiteFixture::Member> &staff = site.staff();
    const auto stored = [&] { return storedSwipes(c, day.todayNumber, day.todayNumber); };
    const auto storedNow = [&](int swipes) {
        return QTest::qWaitFor([&] { return total(stored()) == swipes; }, 60000);
    };
    // Another PC's import holding the writers' turn.
    std::unique_ptr<db::Connection> otherPc(db::Connection::open(site.connectionString()));
    std::unique_ptr<db::Transaction> turn;
    const auto holdTurn = [&] {
        turn = std::make_unique<db::Transaction>(*otherPc);
        RosterWriter::takeTurn(*otherPc);
    };

    journey.step(QStringLiteral("Glimmet at the door stores three swipes of one card"));
    // Nothing waits for a person: boxes go to standard error and the log.
    JourneyDoor door(dir.path(), site.connectionString(), JourneyDoor::Unattended);
    QVERIFY(door.ready());
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    const QByteArray ann = staff.at(0).card.toUtf8() + "\r\n";
    for (int n = 1; n <= 3; ++n) {
        if (n > 1)
            QTest::qWait(1100); // a second apart, as a person swipes
        QVERIFY(door.reader.type(ann));
        QVERIFY2(storedNow(n), qPrintable(day.glimmetSaid()));
    }

    journey.step(QStringLiteral("The office removes the third swipe"));
    c.execute(QStringLiteral("UPDATE tblRoster SET SwipeDate3 = NULL, SwipeTime3 = NULL, "
                             "SwipeCode3 = NULL WHERE UserID = ? AND SwipeDate1 = ?"),
              {staff.at(0).id, day.todayNumber});
    QCOMPARE(total(stored()), 2);

    journey.step(QStringLiteral("Another PC writes: the next swipe waits, and the door is "
                                "killed"));
    holdTurn();
    QVERIFY(door.reader.type(staff.at(1).card.toUtf8() + "\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(day.today).size(), 4, 30000);
    QTest::qWait(1000);
    door.kill();
    turn.reset();
    // The killed door stored nothing of it.
    QCOMPARE(total(stored()), 2);
    const QStringList lines = doorLines(day.today);
    const QMap<QString, int> firstRun = readSwipes({lines.at(0), lines.at(1), lines.at(3)}, staff);

    journey.step(QStringLiteral("Glimmet started again: exactly the waiting swipe is stored"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY2(storedNow(3), qPrintable(day.glimmetSaid()));
    QTRY_VERIFY_WITH_TIMEOUT(day.glimmetSaid().contains(QStringLiteral("was imported from line 6: 1 "
                                                               "swipe stored.")),
                             30000);
    QVERIFY2(day.glimmetSaid().contains(QStringLiteral("An earlier run left 1 swipe(s) not yet stored in "
                                               "%1")
                                    .arg(doorFiles(day.today).first())),
             qPrintable(day.glimmetSaid()));
    // Nothing more comes after the catch-up's last word.
    QTest::qWait(500);
    QCOMPARE(stored(), firstRun);

    journey.step(QStringLiteral("A second Glimmet on the same folder ends at once"));
    QProcess second;
    second.setProcessEnvironment(door.glimmet.processEnvironment());
    second.start(suiteProgram(QStringLiteral("Glimmet")));
    QVERIFY(second.waitForFinished(60000));
    const QString secondSaid = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(secondSaid.contains(QStringLiteral("Another Glimmet is running on the folder %1 "
                                                "(process %2 on ")
                                     .arg(QDir::toNativeSeparators(appFolder()))
                                     .arg(door.glimmet.processId()))
                 && secondSaid.contains(QStringLiteral("This one does not start")),
             qPrintable(secondSaid));
    QCOMPARE(door.glimmet.state(), QProcess::Running);
    QCOMPARE(doorFiles(day.today).size(), 1);

    journey.step(QStringLiteral("Two swipes wait, and the door is killed again"));
    holdTurn();
    QVERIFY(door.reader.type(staff.at(2).card.toUtf8() + "\r\n" + ann));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(day.today).size(), 6, 30000);
    QTest::qWait(1000);
    door.kill();
    QCOMPARE(total(stored()), 3);

    journey.step(QStringLiteral("Started while the turn is still held, and killed while it "
                                "takes the two up"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(day.glimmetSaid().contains(QStringLiteral("An earlier run left 2 swipe(s)")),
                             30000);
    QTest::qWait(500);
    door.kill();
    turn.reset();
    QCOMPARE(total(stored()), 3);

    journey.step(QStringLiteral("Started once more: the two are stored, each once"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY2(storedNow(5), qPrintable(day.glimmetSaid()));
    QTest::qWait(500);
    const QStringList all = doorLines(day.today);
    QCOMPARE(all.size(), 6);
    QMap<QString, int> expected = firstRun;
    for (const auto &[swipe, count] : readSwipes(all.mid(4), staff).asKeyValueRange())
        expected[swipe] += count;
    QCOMPARE(stored(), expected);
    door.kill();
    clearDoorFiles();
}

QELM_TEST_MAIN(tst_DoorRestart)

#include "tst_doorrestart.moc"
