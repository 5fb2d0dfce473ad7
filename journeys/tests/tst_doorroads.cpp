// The door's lines through the roads that store them, on either backend: the
// real Glimmet at the door (a pseudo-terminal reader), the real Rotavo
// importing a door's file as a person does, the office removing swipes.
// A card nobody held when the door read it (a new starter's) is stored by
// a person's import once the office gives it to its member, and a card that
// reads as a member's UserID is taken as no card: said, and no line of it
// written, so no road books it to that member. Lines the door's start
// left waiting, which a retry in the run then stores, are settled by that
// retry: the office's removal of one stays removed through a restart and a
// person's import. A mark damaged by hand takes every line up and says so,
// and an office login that may not read and write the marks stores nothing
// of a door's file and says which right mends it.
#include "doorswipes.h"
#include "journey.h"
#include "sitefixture.h"

#include "staffdb/dum.h"
#include "staffdb/staffbookkeeping.h"
#include "swipecore/doorsettled.h"
#include "swipecore/rosterwriter.h"
#include "swipecore/tests/stafffixture.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/connectionstring.h"
#include "platform/core/settings.h"
#include "platform/core/transaction.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::journeys;

class tst_DoorRoads : public QObject
{
    Q_OBJECT

private slots:
    void everyRoadKeepsTheDoorsLines_data() { test::backendRows(); }
    void everyRoadKeepsTheDoorsLines();
    void aDatabaseOfThePreviousVersion_data() { test::backendRows(); }
    void aDatabaseOfThePreviousVersion();
    void aDoorLoginWithoutTheMarks();
    void aMemberRefusedForGood_data() { test::backendRows(); }
    void aMemberRefusedForGood();
};

namespace {

// A person's import of a file: `Rotavo <file>`, unattended as a terminal's
// run is; answers its exit code and what it said on standard error.
struct ImportRun
{
    int exitCode = -1;
    QString said;
};

ImportRun personImports(const QString &file, const QProcessEnvironment &env)
{
    QProcess rotavo;
    rotavo.setProcessEnvironment(env);
    rotavo.start(suiteProgram(QStringLiteral("Rotavo")), {file});
    ImportRun run;
    if (!rotavo.waitForFinished(120000)) {
        rotavo.kill();
        rotavo.waitForFinished(10000);
        run.said = QStringLiteral("Rotavo did not end");
        return run;
    }
    run.exitCode = rotavo.exitStatus() == QProcess::NormalExit ? rotavo.exitCode() : -1;
    run.said = QString::fromUtf8(rotavo.readAllStandardError());
    return run;
}

} // namespace

void tst_DoorRoads::everyRoadKeepsTheDoorsLines()
{
    QELM_FETCH_BACKEND();
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("The site, and its door"));
    SiteFixture site{db::Backend(backend)};
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    site.makeCurrent();
    db::Connection &c = site.connection();
    QTemporaryDir dir;
    const DoorDay day;
    const QList<SiteFixture::Member> &staff = site.staff();
    const SiteFixture::Member &ann = staff.at(0);
    const SiteFixture::Member &bob = staff.at(1);
    const SiteFixture::Member &cy = staff.at(2);
    const SiteFixture::Member &dee = staff.at(3);
    const SiteFixture::Member &eve = staff.at(4);
    const auto count = [&](const QString &userId) { return day.storedOf(c, userId); };
    const auto waitFor = [](const std::function<bool()> &done) {
        return QTest::qWaitFor(done, 60000);
    };
    // The office removes the member's swipes of today.
    const auto removeSwipes = [&](const QString &userId) {
        c.execute(QStringLiteral("DELETE FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ?"),
                  {userId, day.todayNumber});
    };

    JourneyDoor door(dir.path(), site.connectionString(), JourneyDoor::Unattended);
    QVERIFY(door.ready());
    // A person's import on the door PC runs as the door does.
    const QProcessEnvironment env = door.glimmet.processEnvironment();
    const auto card = [](const QString &text) { return text.toUtf8() + "\r\n"; };

    journey.step(QStringLiteral("The door reads Ann's card, a new starter's card 777777 not yet "
                                "registered, a card that reads as Cy's UserID (said, and no "
                                "line written), and Bob's"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY(door.reader.type(card(ann.card) + card(QStringLiteral("777777")) + card(cy.id)
                        + card(bob.card)));
    QVERIFY2(waitFor([&] { return count(ann.id) == 1 && count(bob.id) == 1; }),
             qPrintable(day.glimmetSaid()));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(day.today).size(), 3, 30000);
    QCOMPARE(count(cy.id), 0);
    QVERIFY2(day.glimmetSaid().contains(
                 QStringLiteral("(%1) has the form of a staff member's UserID").arg(cy.id)),
             qPrintable(day.glimmetSaid()));
    QVERIFY2(door.stop(), "Glimmet did not end with 0 on TERM");
    const QString first = doorFiles(day.today).constFirst();

    journey.step(QStringLiteral("The office gives card 777777 to the new starter, and removes "
                                "Ann's swipe"));
    const QString newStarter = test::guidFor(9001);
    test::addStaffMember(c, newStarter, QStringLiteral("Nia Newton"), QStringLiteral("777777"));
    removeSwipes(ann.id);

    journey.step(QStringLiteral("A person imports the door's file: the new starter's swipe is "
                                "stored and said, Ann's stays removed"));
    const ImportRun person = personImports(first, env);
    QVERIFY2(person.exitCode == 0, qPrintable(person.said));
    QVERIFY2(day.rotavoSaid().contains(
                 QStringLiteral("(and line 4, whose card no staff member held when read): 1 "
                                "swipe stored.")),
             qPrintable(day.rotavoSaid()));
    QCOMPARE(count(newStarter), 1);
    QCOMPARE(count(ann.id), 0);
    QCOMPARE(count(cy.id), 0);
    QCOMPARE(count(bob.id), 1);
    // Nothing more of it on a second import.
    const ImportRun again = personImports(first, env);
    QVERIFY2(again.exitCode == 0, qPrintable(again.said));
    QCOMPARE(count(newStarter), 1);

    journey.step(QStringLiteral("The database refuses Dee's rows; another PC holds the writers' "
                                "turn while the door reads Dee's and Eve's cards; the door is "
                                "killed"));
    fixture::refuseRows(c, dee.id, true, QStringLiteral("Dee refused"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    {
        std::unique_ptr<db::Connection> otherPc(db::Connection::open(site.connectionString()));
        db::Transaction turn(*otherPc);
        RosterWriter::takeTurn(*otherPc);
        QVERIFY(door.reader.type(card(dee.card) + card(eve.card)));
        QTRY_COMPARE_WITH_TIMEOUT(doorLines(day.today).size(), 5, 30000);
        QTest::qWait(500);
        door.kill();
    }
    QCOMPARE(count(dee.id) + count(eve.id), 0);
    const QString second = doorFiles(day.today).constLast();
    QVERIFY(second != first);

    journey.step(QStringLiteral("Started while Dee's rows are refused: Eve's swipe is stored, "
                                "Dee's waits alone"));
    QFile::remove(day.glimmetLog());
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY2(waitFor([&] { return count(eve.id) == 1; }), qPrintable(day.glimmetSaid()));
    QVERIFY2(waitFor([&] {
                 return day.glimmetSaid().contains(QStringLiteral("could not store now"));
             }),
             qPrintable(day.glimmetSaid()));
    QCOMPARE(count(dee.id), 0);

    journey.step(QStringLiteral("Dee's rows are taken again: the retry after Bob's next card "
                                "stores Dee's"));
    fixture::refuseRows(c, dee.id, false);
    QVERIFY(door.reader.type(card(bob.card)));
    QVERIFY2(waitFor([&] { return count(dee.id) == 1 && count(bob.id) == 2; }),
             qPrintable(day.glimmetSaid()));

    journey.step(QStringLiteral("The office removes Dee's swipe; the door is stopped and started "
                                "again, and a person imports the file: it stays removed"));
    removeSwipes(dee.id);
    QVERIFY2(door.stop(), "Glimmet did not end with 0 on TERM");
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    // The start takes up what waits before its own swipes: once Eve's next
    // card is stored, its catch-up is done.
    QTest::qWait(1100);
    QVERIFY(door.reader.type(card(eve.card)));
    QVERIFY2(waitFor([&] { return count(eve.id) == 2; }), qPrintable(day.glimmetSaid()));
    QVERIFY2(door.stop(), "Glimmet did not end with 0 on TERM");
    QCOMPARE(count(dee.id), 0);
    const ImportRun secondImport = personImports(second, env);
    QVERIFY2(secondImport.exitCode == 0, qPrintable(secondImport.said));
    QCOMPARE(count(dee.id), 0);
    QCOMPARE(count(eve.id), 2);

    journey.step(QStringLiteral("Someone damages the first file's mark by hand: a person's "
                                "import takes every line up again, stores none twice, and says "
                                "so"));
    c.execute(QStringLiteral("UPDATE tblDoorSettled SET UnsettledLines = 'l0' WHERE FileName = ?"),
              {QFileInfo(first).fileName()});
    const ImportRun damaged = personImports(first, env);
    QVERIFY2(damaged.exitCode == 0, qPrintable(damaged.said));
    QVERIFY2(day.rotavoSaid().contains(QStringLiteral("names the lines that wait as 'l0', which "
                                                      "are not line numbers of what it settled")),
             qPrintable(day.rotavoSaid()));
    QCOMPARE(count(newStarter), 1);
    QCOMPARE(count(bob.id), 2);
    QCOMPARE(count(cy.id), 0);
    // Ann's, which the mark could no longer vouch for, is back: said above.
    QCOMPARE(count(ann.id), 1);

    if (site.backend() == db::Backend::PostgreSQL) {
        journey.step(QStringLiteral("An office login given its rights before the marks' table "
                                    "was made imports a door's file: nothing is stored, and the "
                                    "message names the right that mends it"));
        const QString role =
            QStringLiteral("qelm_office_%1")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        c.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                      .arg(role, qEnvironmentVariable("PGPASSWORD")));
        const auto dropRole = qScopeGuard([&] {
            site.makeCurrent();
            c.execute(QStringLiteral("DROP OWNED BY %1").arg(role));
            c.execute(QStringLiteral("DROP ROLE %1").arg(role));
        });
        c.execute(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                           "TO %1")
                .arg(role));
        c.execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(role));
        removeSwipes(eve.id);
        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                    QStringLiteral("LastRtvDB"),
                    QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
                        .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                             db::ConnectionString::parse(site.connectionString())
                                 .value(QStringLiteral("Database")),
                             role));
        const ImportRun office = personImports(second, env);
        QVERIFY2(office.exitCode == 1, qPrintable(office.said));
        QVERIFY2(office.said.contains(
                     QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1;")
                         .arg(role)),
                 qPrintable(office.said));
        QCOMPARE(count(eve.id), 0);
        QCOMPARE(count(dee.id), 0);
    }
}

// A database of version 13 as the versions before made it, its marks'
// table without UnknownLines. The door says once what waits for the
// owner's upgrade, adds nothing, and passes over no line of a card nobody
// held: once the owner has opened the database and the office has given the
// card to its member, a person's import stores that swipe, and Ann's swipe
// the office removed stays removed.
void tst_DoorRoads::aDatabaseOfThePreviousVersion()
{
    QELM_FETCH_BACKEND();
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("A site's database of the previous version, and its door"));
    SiteFixture site{db::Backend(backend)};
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    site.makeCurrent();
    db::Connection &c = site.connection();
    c.execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    QTemporaryDir dir;
    const DoorDay day;
    const SiteFixture::Member &ann = site.staff().at(0);
    const SiteFixture::Member &bob = site.staff().at(1);
    const auto count = [&](const QString &userId) { return day.storedOf(c, userId); };
    JourneyDoor door(dir.path(), site.connectionString(), JourneyDoor::Unattended);
    QVERIFY(door.ready());
    const QProcessEnvironment env = door.glimmet.processEnvironment();
    const auto card = [](const QString &text) { return text.toUtf8() + "\r\n"; };

    journey.step(QStringLiteral("The door reads Ann's card, a new starter's card 777777 not yet "
                                "registered, and Bob's"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY(door.reader.type(card(ann.card) + card(QStringLiteral("777777")) + card(bob.card)));
    QVERIFY2(QTest::qWaitFor([&] { return count(ann.id) == 1 && count(bob.id) == 1; }, 60000),
             qPrintable(day.glimmetSaid()));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(day.today).size(), 3, 30000);
    QVERIFY2(door.stop(), "Glimmet did not end with 0 on TERM");
    const QString waits = QStringLiteral("The staff database waits for its owner's upgrade: its "
                                         "table tblDoorSettled has no UnknownLines");
    QVERIFY2(day.glimmetSaid().count(waits) == 1, qPrintable(day.glimmetSaid()));
    QVERIFY(!StaffBookkeeping::hasDoorUnknownLines(c));
    const QString file = doorFiles(day.today).constFirst();

    journey.step(QStringLiteral("The owner opens the database with this version; the office "
                                "gives card 777777 to the new starter and removes Ann's swipe"));
    DUM owner;
    owner.setDBCnn(&c);
    owner.CheckDatabaseVersion();
    QVERIFY(StaffBookkeeping::hasDoorUnknownLines(c));
    QCOMPARE(c.scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters")).toInt(), 14);
    const QString newStarter = test::guidFor(9001);
    test::addStaffMember(c, newStarter, QStringLiteral("Nia Newton"), QStringLiteral("777777"));
    c.execute(QStringLiteral("DELETE FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ?"),
              {ann.id, day.todayNumber});

    journey.step(QStringLiteral("A person imports the door's file: the new starter's swipe is "
                                "stored, Ann's stays removed"));
    const ImportRun person = personImports(file, env);
    QVERIFY2(person.exitCode == 0, qPrintable(person.said + day.rotavoSaid()));
    QVERIFY2(day.rotavoSaid().contains(QStringLiteral("(and line 4, not settled before): 1 "
                                                      "swipe stored.")),
             qPrintable(day.rotavoSaid()));
    QCOMPARE(count(newStarter), 1);
    QCOMPARE(count(ann.id), 0);
    QCOMPARE(count(bob.id), 1);
}

// PostgreSQL: a site whose logins were granted before the marks' table was
// made, its door on a login of its own (a name that needs quoting) with no
// right on tblDoorSettled. The door says at its start that an import of its
// files is refused until the right is given, and so it is: the office's
// Rotavo, which keeps the marks, stores nothing of the door's file and names
// the door's login and the grant. The owner's upgrade gives the right; the
// office's import then goes through.
void tst_DoorRoads::aDoorLoginWithoutTheMarks()
{
    QELM_REQUIRE_POSTGRES();
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("A site's database, a door login granted before the marks' "
                                "table, and its door"));
    SiteFixture site{db::Backend::PostgreSQL};
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    site.makeCurrent();
    db::Connection &c = site.connection();
    const QString login =
        QStringLiteral("Door_%1")
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString quoted = QLatin1Char('"') + login + QLatin1Char('"');
    c.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                  .arg(quoted, qEnvironmentVariable("PGPASSWORD")));
    const auto dropRole = qScopeGuard([&] {
        site.makeCurrent();
        c.execute(QStringLiteral("DROP OWNED BY %1").arg(quoted));
        c.execute(QStringLiteral("DROP ROLE %1").arg(quoted));
    });
    c.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                             "TO %1")
                  .arg(quoted));
    c.execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(quoted));
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    QTemporaryDir dir;
    const DoorDay day;
    const SiteFixture::Member &ann = site.staff().at(0);
    const auto count = [&](const QString &userId) { return day.storedOf(c, userId); };
    const QString doorDatabase =
        QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                 db::ConnectionString::parse(site.connectionString())
                     .value(QStringLiteral("Database")),
                 login);
    JourneyDoor door(dir.path(), doorDatabase, JourneyDoor::Unattended);
    QVERIFY(door.ready());
    const QProcessEnvironment env = door.glimmet.processEnvironment();

    journey.step(QStringLiteral("The door starts, says what its login lacks, and reads Ann's "
                                "card"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY(door.reader.type(ann.card.toUtf8() + "\r\n"));
    QVERIFY2(QTest::qWaitFor([&] { return count(ann.id) == 1; }, 60000),
             qPrintable(day.glimmetSaid()));
    QVERIFY2(door.stop(), "Glimmet did not end with 0 on TERM");
    QVERIFY2(day.glimmetSaid().contains(
                 QStringLiteral("This login (%1) may not read the door's marks in "
                                "tblDoorSettled")
                     .arg(quoted)),
             qPrintable(day.glimmetSaid()));
    QVERIFY2(day.glimmetSaid().contains(QStringLiteral("an import of its files is refused until "
                                                       "the right is given.")),
             qPrintable(day.glimmetSaid()));
    const QString file = doorFiles(day.today).constFirst();

    journey.step(QStringLiteral("The office imports the door's file: refused, naming the door's "
                                "login and the grant"));
    const ImportRun refused = personImports(file, env);
    QVERIFY2(refused.exitCode == 1, qPrintable(refused.said));
    QVERIFY2(refused.said.contains(QStringLiteral("The login %1 may store swipes in tblRoster "
                                                  "but may not read and write the door's "
                                                  "marks in tblDoorSettled")
                                       .arg(quoted)),
             qPrintable(refused.said));
    QVERIFY2(refused.said.contains(
                 QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1;")
                     .arg(quoted)),
             qPrintable(refused.said));

    journey.step(QStringLiteral("The owner opens the database with this version, which gives "
                                "the door's login its right; the office's import goes through"));
    DUM owner;
    owner.setDBCnn(&c);
    owner.CheckDatabaseVersion();
    QVERIFY(c.scalar(QStringLiteral("SELECT has_table_privilege(?, 'tbldoorsettled', 'UPDATE')"),
                     {login})
                .toBool());
    const ImportRun person = personImports(file, env);
    QVERIFY2(person.exitCode == 0, qPrintable(person.said + day.rotavoSaid()));
    QCOMPARE(count(ann.id), 1);
}

QELM_TEST_MAIN(tst_DoorRoads)

// A site rule (a trigger) refuses one member's rows for good. The door read
// Ann's card, a new starter's card nobody held yet and Dee's, and was
// killed; its next start named the new starter's line for a person's
// import and left Dee's unsettled. Once the card is registered, a person's
// import of the file is not refused whole over Dee's line: it takes the
// file up line by line, stores the new starter's swipe, names Dee's line and
// leaves it waiting, and ends with some not stored; run again, it stores
// nothing twice.
void tst_DoorRoads::aMemberRefusedForGood()
{
    QELM_FETCH_BACKEND();
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("The site, its door, and a site rule refusing Dee's rows"));
    SiteFixture site{db::Backend(backend)};
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    site.makeCurrent();
    db::Connection &c = site.connection();
    QTemporaryDir dir;
    const DoorDay day;
    const SiteFixture::Member &ann = site.staff().at(0);
    const SiteFixture::Member &dee = site.staff().at(3);
    const auto count = [&](const QString &userId) { return day.storedOf(c, userId); };
    fixture::refuseRows(c, dee.id, true, QStringLiteral("site rule: Dee refused"));
    JourneyDoor door(dir.path(), site.connectionString(), JourneyDoor::Unattended);
    QVERIFY(door.ready());
    const QProcessEnvironment env = door.glimmet.processEnvironment();
    const auto card = [](const QString &text) { return text.toUtf8() + "\r\n"; };

    journey.step(QStringLiteral("The door reads Ann's card, card 777777 nobody holds and Dee's, "
                                "and is killed"));
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY(door.reader.type(card(ann.card) + card(QStringLiteral("777777")) + card(dee.card)));
    QVERIFY2(QTest::qWaitFor([&] { return count(ann.id) == 1; }, 60000),
             qPrintable(day.glimmetSaid()));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(day.today).size(), 3, 30000);
    QTest::qWait(1000);
    door.kill();
    const QString file = doorFiles(day.today).constFirst();
    const QString name = QFileInfo(file).fileName();

    journey.step(QStringLiteral("The next start names line 4 for a person's import and leaves "
                                "Dee's line 5 waiting; the door is stopped"));
    QFile::remove(day.glimmetLog());
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return day.glimmetSaid().contains(QStringLiteral("could not store now")); },
                 60000),
             qPrintable(day.glimmetSaid()));
    QVERIFY2(door.stop(), "Glimmet did not end with 0 on TERM");
    const auto markOf = [&] {
        for (const DoorSettled::Mark &mark : DoorSettled::marks(c))
            if (mark.fileName == name)
                return mark;
        return DoorSettled::Mark{};
    };
    QCOMPARE(markOf().line, qint64(5));
    QCOMPARE(markOf().unsettled, QList<qint64>{5});
    QCOMPARE(markOf().unknown, QList<qint64>{4});

    journey.step(QStringLiteral("The office gives card 777777 to the new starter; a person "
                                "imports the door's file: the new starter's swipe is stored, "
                                "Dee's line is named and waits, and Rotavo ends with some not "
                                "stored"));
    const QString newStarter = test::guidFor(9001);
    test::addStaffMember(c, newStarter, QStringLiteral("Nia Newton"), QStringLiteral("777777"));
    const QString deeNamed = QStringLiteral("Line 5: ");
    const ImportRun person = personImports(file, env);
    QVERIFY2(person.exitCode == 3, qPrintable(person.said));
    QVERIFY2(person.said.contains(QStringLiteral("(and line 5, not settled before; line 4, whose "
                                                 "card no staff member held when read): 1 swipe "
                                                 "stored, 1 the database could not store now.")),
             qPrintable(person.said));
    const qsizetype named = person.said.indexOf(deeNamed);
    QVERIFY2(named >= 0 && person.said.indexOf(QStringLiteral("site rule: Dee refused"), named) > named,
             qPrintable(person.said));
    QCOMPARE(count(newStarter), 1);
    QCOMPARE(count(ann.id), 1);
    QCOMPARE(count(dee.id), 0);
    QCOMPARE(markOf().line, qint64(5));
    QCOMPARE(markOf().unsettled, QList<qint64>{5});
    QCOMPARE(markOf().unknown, QList<qint64>{});

    journey.step(QStringLiteral("Imported again: nothing stored twice, Dee's line still waits"));
    const ImportRun again = personImports(file, env);
    QVERIFY2(again.exitCode == 3, qPrintable(again.said));
    QVERIFY2(again.said.contains(QStringLiteral("0 swipes stored, 1 the database could not "
                                                "store now.")),
             qPrintable(again.said));
    QCOMPARE(count(newStarter), 1);
    QCOMPARE(count(ann.id), 1);
    QCOMPARE(count(dee.id), 0);
    QCOMPARE(markOf().unsettled, QList<qint64>{5});
}

#include "tst_doorroads.moc"
