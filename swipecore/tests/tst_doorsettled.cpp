// The door's marks (tblDoorSettled) as every road that stores a door's line
// keeps them, on either backend: each road settles what it stores from the
// mark as the database holds it in its own writers' turn, whatever the
// caller read before; a line of a card nobody held when the door read it
// is kept for a person's import; a mark damaged by hand settles none of its
// lines and says so; a login that may not read and write the marks stores
// nothing of a door's file.
#include "doorsettled.h"
#include "rosterwriter.h"
#include "staffbookkeeping.h"
#include "staffdb/dum.h"
#include "swipefileimport.h"
#include "syncfilereader.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/transaction.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <atomic>
#include <thread>

using namespace qelm;

namespace doorsettled {

const QString Ann = test::guidFor(1);
const QString Bob = test::guidFor(2);
const QString Newbie = test::guidFor(3);
const QString door = QStringLiteral("door-pc:/sync");
const QString fileName = QStringLiteral("20240304-1.sync");

// The swipe line of file line n (from 3): Ann's, at 08:00:00 plus n minutes.
QString lineOf(int n, const QString &card = QStringLiteral("CARD1"))
{
    return QStringLiteral("%1,16134,%2,1")
        .arg(card, QTime(8, 0).addSecs(60 * n).toString(QStringLiteral("HH:mm:ss")));
}

QString timeOf(int n)
{
    return QTime(8, 0).addSecs(60 * n).toString(QStringLiteral("HH:mm:ss"));
}

// A login of the server's, the password the suite's own (libpq takes it from
// PGPASSWORD), given the daily rights on every table but none on the marks,
// as a site granted its logins before the marks' table was made. Its name
// needs quoting as an identifier; it goes, with its rights, when the object
// does.
class SiteLogin
{
public:
    SiteLogin(db::Connection &owner, const QString &stem)
        : m_owner(owner),
          m_name(stem
                 + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                            QLatin1Char('0')))
    {
        owner.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                          .arg(quoted(), qEnvironmentVariable("PGPASSWORD")));
        owner.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                                     "SCHEMA public TO %1")
                          .arg(quoted()));
        owner.execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(quoted()));
    }
    ~SiteLogin()
    {
        try {
            m_owner.execute(QStringLiteral("DROP OWNED BY %1").arg(quoted()));
            m_owner.execute(QStringLiteral("DROP ROLE %1").arg(quoted()));
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
    SiteLogin(const SiteLogin &) = delete;
    SiteLogin &operator=(const SiteLogin &) = delete;
    QString quoted() const { return QLatin1Char('"') + m_name + QLatin1Char('"'); }
    std::unique_ptr<db::Connection> open(const QString &siteConnection) const
    {
        return std::unique_ptr<db::Connection>(db::Connection::open(
            QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
                .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                     db::ConnectionString::parse(siteConnection)
                         .value(QStringLiteral("Database")),
                     m_name)));
    }

private:
    db::Connection &m_owner;
    QString m_name;
};

class tst_DoorSettled : public QObject
{
    Q_OBJECT

private slots:
    void eachRoadSettlesFromItsTurn_data();
    void eachRoadSettlesFromItsTurn();
    void anUnknownCardWaitsForAPerson_data();
    void anUnknownCardWaitsForAPerson();
    void aDamagedMarkTakesEveryLineUp_data();
    void aDamagedMarkTakesEveryLineUp();
    void aLoginThatMayNotKeepTheMarks_data();
    void aLoginThatMayNotKeepTheMarks();
    void aCardIsNoUserId_data();
    void aCardIsNoUserId();
    void aDoorThatMayNotKeepTheMarks_data();
    void aDoorThatMayNotKeepTheMarks();
    void anUnknownCardBeforeTheOwnersUpgrade_data();
    void anUnknownCardBeforeTheOwnersUpgrade();
    void unknownLinesPastThoseKeptWait_data();
    void unknownLinesPastThoseKeptWait();
    void aLaterPieceSettlesFromItsFirstLine_data();
    void aLaterPieceSettlesFromItsFirstLine();

private:
    struct Site
    {
        std::unique_ptr<test::ScratchDatabases> places;
        QString connection;
        std::unique_ptr<db::Connection> c;
        QTemporaryDir folder;
        QString file;
        QString key;
    };
    // A door's file of `lines` swipe lines (file lines 3 to lines + 2),
    // the cards as given by cardOf (CARD1 by default).
    static std::unique_ptr<Site> makeSite(int backend, int lines,
                                          const std::function<QString(int)> &cardOf = {});
    static void record(Site &site, qint64 line, const QList<qint64> &unsettled,
                       const QVariant &unsettledText = {});
    static DoorSettled::Mark markOf(Site &site);
};

std::unique_ptr<tst_DoorSettled::Site>
tst_DoorSettled::makeSite(int backend, int lines, const std::function<QString(int)> &cardOf)
{
    auto site = std::make_unique<Site>();
    site->places = std::make_unique<test::ScratchDatabases>(db::Backend(backend));
    const QString location = site->places->location(QStringLiteral("door"));
    site->connection = test::ScratchDatabases::connectionString(location);
    site->c = test::makeStaffDatabase(location);
    test::addStaffMember(*site->c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    test::addStaffMember(*site->c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    QByteArray bytes = "QELM_SYNC_FILE\r\n###########\r\n";
    for (int n = 3; n < lines + 3; ++n)
        bytes += (lineOf(n, cardOf ? cardOf(n) : QStringLiteral("CARD1")) + QStringLiteral("\r\n"))
                     .toUtf8();
    site->file = QDir(site->folder.path()).filePath(fileName);
    test::writeBytes(site->file, bytes);
    site->key = DoorSettled::fileKey(3, lineOf(3, cardOf ? cardOf(3) : QStringLiteral("CARD1")));
    return site;
}

// The door's mark of the file as a door records it: its lines up to `line`
// stored, but the unsettled ones (or UnsettledLines as the text given).
void tst_DoorSettled::record(Site &site, qint64 line, const QList<qint64> &unsettled,
                             const QVariant &unsettledText)
{
    QVERIFY(DoorSettled::kept(*site.c));
    RosterWriter writer(*site.c);
    for (qint64 n = 3; n <= line; ++n)
        if (!unsettled.contains(n))
            writer.store(Ann, 16134, timeOf(int(n)), 1);
    db::Transaction transaction(*site.c);
    DoorSettled::record(*site.c, {fileName, site.key, line, 0, unsettled, {}, {}}, door);
    if (unsettledText.isValid())
        site.c->execute(QStringLiteral("UPDATE tblDoorSettled SET UnsettledLines = ?"),
                        {unsettledText});
    transaction.commit();
}

DoorSettled::Mark tst_DoorSettled::markOf(Site &site)
{
    DoorSettled::Mark mark;
    DoorSettled::find(*site.c, fileName, site.key, &mark);
    return mark;
}

void tst_DoorSettled::eachRoadSettlesFromItsTurn_data()
{
    test::backendCaseRows("road", {"catch-up", "line by line", "person"});
}

// The mark says line 13 with 4, 10 and 11 unsettled; the road was handed an
// older view (line 8, 4 unsettled), as a retry that read the mark at the
// start would be. It stores 4, 10 and 11 and settles all three, so the
// office's removal of 10 stays removed whoever imports the file next.
void tst_DoorSettled::eachRoadSettlesFromItsTurn()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, road);
    const auto site = makeSite(backend, 11);
    record(*site, 13, {4, 10, 11});
    const SwipeFileImport::SettleAs settleAs{fileName, door, road != QLatin1String("person"),
                                             2000, {}, road == QLatin1String("person"),
                                             nullptr, {}};
    SwipeImportSummary summary;
    if (road == QLatin1String("line by line"))
        summary = SwipeFileImport::runEachLine(*site->c, site->file, 8, settleAs, {4}, 5000);
    else
        summary = SwipeFileImport::run(*site->c, site->file, 8, &settleAs, {4});
    QVERIFY2(summary.imported, qPrintable(summary.text()));
    QCOMPARE(summary.stored, 3);
    QCOMPARE(summary.passedOver, 8); // 3, 5 to 9, 12 and 13
    const DoorSettled::Mark mark = markOf(*site);
    QCOMPARE(mark.unsettled, QList<qint64>{});
    QCOMPARE(mark.line, 13);

    QCOMPARE(fixture::removeSwipesAt(*site->c, timeOf(10)), 1);
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site->c, site->file);
    QVERIFY2(person.imported && person.stored == 0, qPrintable(person.text()));
    QCOMPARE(fixture::storedSwipes(*site->c).size(), 10);
}

void tst_DoorSettled::anUnknownCardWaitsForAPerson_data()
{
    test::backendCaseRows("road", {"catch-up", "line by line", "person"});
}

// Lines 4 and 6 are of a card nobody held when they were read (a new
// starter's): whichever road met them settles them for the door and keeps
// them for a person. Once the office gives the card to the new member, a
// person's import stores those two and says so; Ann's line the office
// removed meanwhile does not come back, and a second import stores nothing.
void tst_DoorSettled::anUnknownCardWaitsForAPerson()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, road);
    const auto site = makeSite(backend, 5, [](int n) {
        return n == 4 || n == 6 ? QStringLiteral("NEW-77") : QStringLiteral("CARD1");
    });
    QVERIFY(DoorSettled::kept(*site->c));
    const SwipeFileImport::SettleAs settleAs{fileName, door, road != QLatin1String("person"),
                                             2000, {}, road == QLatin1String("person"),
                                             nullptr, {}};
    const SwipeImportSummary first =
        road == QLatin1String("line by line")
            ? SwipeFileImport::runEachLine(*site->c, site->file, 0, settleAs, {}, 5000)
        : road == QLatin1String("person") ? SwipeFileImport::runPastMarks(*site->c, site->file)
                                          : SwipeFileImport::run(*site->c, site->file, 0, &settleAs);
    QVERIFY2(first.imported && first.stored == 3 && first.unknownStaff == 2,
             qPrintable(first.text()));
    QCOMPARE(markOf(*site).unknown, (QList<qint64>{4, 6}));
    QCOMPARE(markOf(*site).unsettled, QList<qint64>{});
    // Settled for the door: its own start does not take them up again.
    const DoorSettled::Mark before = markOf(*site);
    QVERIFY(before.settles(4) && before.settles(6));

    QCOMPARE(fixture::removeSwipesAt(*site->c, timeOf(5)), 1);
    test::addStaffMember(*site->c, Newbie, QStringLiteral("Nia New"), QStringLiteral("new-77"));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*site->c, site->file);
    QVERIFY2(person.imported && person.stored == 2 && person.alreadyThere == 0,
             qPrintable(person.text()));
    QVERIFY2(person.text().contains(QStringLiteral(
                 "(and lines 4, 6, whose card no staff member held when read): 2 swipes stored.")),
             qPrintable(person.text()));
    QCOMPARE(markOf(*site).unknown, QList<qint64>{});
    const QStringList stored = fixture::storedSwipes(*site->c);
    QCOMPARE(stored.count(QStringLiteral("%1|%2|1").arg(Newbie, timeOf(4))), 1);
    QCOMPARE(stored.count(QStringLiteral("%1|%2|1").arg(Newbie, timeOf(6))), 1);
    QVERIFY(!stored.contains(QStringLiteral("%1|%2|1").arg(Ann, timeOf(5))));
    QCOMPARE(stored.size(), 4);
    const SwipeImportSummary again = SwipeFileImport::runPastMarks(*site->c, site->file);
    QVERIFY2(again.imported && again.stored == 0 && again.passedOver == 5,
             qPrintable(again.text()));
}

void tst_DoorSettled::aDamagedMarkTakesEveryLineUp_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("damage");
    for (const auto &[backend, name] :
         {std::pair{db::Backend::SQLite, "sqlite"}, std::pair{db::Backend::PostgreSQL, "postgres"}})
        for (const char *road : {"catch-up", "person"})
            for (const char *damage : {"4,1O", "-4", "4,99", "four", "0"})
                QTest::addRow("%s %s '%s'", name, road, damage)
                    << int(backend) << QString::fromLatin1(road) << QString::fromLatin1(damage);
}

// UnsettledLines mended by hand into what names no line of the mark: the
// swipe set aside on line 4 is not forgotten. The door's start or a
// person's import takes every line up again (none stored twice), says why,
// and records the mark afresh, which the next import reads whole.
void tst_DoorSettled::aDamagedMarkTakesEveryLineUp()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, road);
    QFETCH(QString, damage);
    const auto site = makeSite(backend, 6);
    record(*site, 8, {4}, damage);
    QCOMPARE(markOf(*site).damaged, damage);
    const SwipeFileImport::SettleAs catchUp{fileName, door, true, 2000, {}, false, nullptr, {}};
    const SwipeImportSummary summary =
        road == QLatin1String("person") ? SwipeFileImport::runPastMarks(*site->c, site->file)
                                        : SwipeFileImport::run(*site->c, site->file, 0, &catchUp);
    QVERIFY2(summary.imported && summary.stored == 1 && summary.alreadyThere == 5,
             qPrintable(summary.text()));
    QVERIFY2(summary.text().contains(
                 QStringLiteral("The database's mark of %1 names the lines that wait as '%2', "
                                "which are not line numbers of what it settled")
                     .arg(fileName, damage)),
             qPrintable(summary.text()));
    const DoorSettled::Mark mark = markOf(*site);
    QVERIFY(mark.damaged.isEmpty());
    QCOMPARE(mark.line, 8);
    QCOMPARE(mark.unsettled, QList<qint64>{});
    const SwipeImportSummary next = SwipeFileImport::runPastMarks(*site->c, site->file);
    QVERIFY2(next.imported && next.stored == 0 && next.passedOver == 6, qPrintable(next.text()));
    QCOMPARE(fixture::storedSwipes(*site->c).size(), 6);
}

void tst_DoorSettled::aLoginThatMayNotKeepTheMarks_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("rights");
    for (const char *rights : {"none", "SELECT"})
        QTest::addRow("postgres %s", rights)
            << int(db::Backend::PostgreSQL) << QString::fromLatin1(rights);
}

// A login given the daily rights before the marks' table was made (none on
// it, so the server hides it) or with SELECT alone: a person's import of a
// door's file stores nothing and says which right mends it; the same
// swipes in a file of another name are imported whole, as any file.
void tst_DoorSettled::aLoginThatMayNotKeepTheMarks()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, rights);
    const auto site = makeSite(backend, 3);
    record(*site, 3, {});
    QCOMPARE(fixture::removeSwipesAt(*site->c, timeOf(3)), 1);
    // A login whose name needs quoting: the grant named must give this
    // login the right, not another of its name in lower case.
    const SiteLogin login(*site->c, QStringLiteral("Qelm_Office_"));
    const QString role = login.quoted();
    if (rights != QLatin1String("none"))
        site->c->execute(QStringLiteral("GRANT %1 ON tblDoorSettled TO %2").arg(rights, role));
    std::unique_ptr<db::Connection> office = login.open(site->connection);
    const SwipeImportSummary refused = SwipeFileImport::runPastMarks(*office, site->file);
    QVERIFY2(!refused.imported, qPrintable(refused.text()));
    QVERIFY2(refused.text().contains(
                 QStringLiteral("This login (%1) may %2 the door's marks in tblDoorSettled")
                     .arg(role, rights == QLatin1String("none") ? QStringLiteral("not read")
                                                                 : QStringLiteral("read but not "
                                                                                  "write"))),
             qPrintable(refused.text()));
    QVERIFY2(refused.text().contains(
                 QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1;").arg(role)),
             qPrintable(refused.text()));
    QCOMPARE(fixture::storedSwipes(*site->c).size(), 0);
    // Given the right, the import passes over what the door settled.
    site->c->execute(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1").arg(role));
    office.reset(db::Connection::open(office->connectionString()));
    const SwipeImportSummary granted = SwipeFileImport::runPastMarks(*office, site->file);
    QVERIFY2(granted.imported && granted.stored == 2 && granted.passedOver == 1,
             qPrintable(granted.text()));
    // Renamed, the file is no door's: imported whole, as any file.
    const QString copy = QDir(site->folder.path()).filePath(QStringLiteral("copy.sync"));
    QVERIFY(QFile::copy(site->file, copy));
    site->c->execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(role));
    office.reset(db::Connection::open(office->connectionString()));
    const SwipeImportSummary whole = SwipeFileImport::runPastMarks(*office, copy);
    QVERIFY2(whole.imported && whole.stored == 1 && whole.alreadyThere == 2,
             qPrintable(whole.text()));
}

void tst_DoorSettled::aCardIsNoUserId_data()
{
    test::backendRows();
}

// A card reader that reads a member's UserID stores no swipe of that
// member: the recorder finds a card by the cards alone. A sync file's line
// still names its member by UserID.
void tst_DoorSettled::aCardIsNoUserId()
{
    QELM_FETCH_BACKEND();
    const auto site = makeSite(backend, 1);
    RosterWriter writer(*site->c);
    QCOMPARE(writer.userIdForCard(Ann), QString());
    QCOMPARE(writer.userIdForCard(QStringLiteral("card1")), Ann);
    QCOMPARE(writer.memberFor(Ann), Ann);
    QCOMPARE(writer.memberFor(Ann, true), QString());
    QCOMPARE(writer.memberFor(QStringLiteral("CARD2"), true), Bob);
}

void tst_DoorSettled::aDoorThatMayNotKeepTheMarks_data()
{
    QTest::addColumn<int>("backend");
    QTest::addRow("postgres") << int(db::Backend::PostgreSQL);
}

// The door's login has no right on the marks, the office's every right: a
// door that cannot tell what another road stored of its file would store
// again what the office imported and removed since. So the office's import
// of a door's file is refused, as the door says at its start, naming the
// door's login and the grant that mends it; once given, the import passes
// over what the door settled (line 3, which the office removed).
void tst_DoorSettled::aDoorThatMayNotKeepTheMarks()
{
    QELM_FETCH_BACKEND();
    const auto site = makeSite(backend, 3);
    record(*site, 3, {});
    QCOMPARE(fixture::removeSwipesAt(*site->c, timeOf(3)), 1);
    const SiteLogin doorLogin(*site->c, QStringLiteral("Qelm_Door_"));
    const SiteLogin officeLogin(*site->c, QStringLiteral("qelm_office_"));
    site->c->execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1")
                         .arg(officeLogin.quoted()));
    std::unique_ptr<db::Connection> office = officeLogin.open(site->connection);
    const SwipeImportSummary refused = SwipeFileImport::runPastMarks(*office, site->file);
    QVERIFY2(!refused.imported, qPrintable(refused.text()));
    QVERIFY2(refused.text().contains(
                 QStringLiteral("The login %1 may store swipes in tblRoster but may not read "
                                "and write the door's marks in tblDoorSettled")
                     .arg(doorLogin.quoted())),
             qPrintable(refused.text()));
    QVERIFY2(refused.text().contains(
                 QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1;")
                     .arg(doorLogin.quoted())),
             qPrintable(refused.text()));
    QCOMPARE(fixture::storedSwipes(*site->c).size(), 0);
    site->c->execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1")
                         .arg(doorLogin.quoted()));
    const SwipeImportSummary granted = SwipeFileImport::runPastMarks(*office, site->file);
    QVERIFY2(granted.imported && granted.stored == 2 && granted.passedOver == 1,
             qPrintable(granted.text()));
    QCOMPARE(fixture::storedSwipes(*site->c).size(), 2);
}

void tst_DoorSettled::anUnknownCardBeforeTheOwnersUpgrade_data()
{
    test::backendCaseRows("road", {"catch-up", "line by line"});
}

// A database of version 13 as the versions before made it: the marks'
// table without UnknownLines. The door's catch-up meets line 4, of a card
// nobody held: no program adds the column, each says what waits for the
// owner's upgrade, and the line is not passed over but named as waiting; a
// person's import before the card is given says it unknown. After the
// owner's upgrade and the card given to the new starter, a person's import
// stores it, and Ann's line the office removed does not come back.
void tst_DoorSettled::anUnknownCardBeforeTheOwnersUpgrade()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, road);
    const auto site = makeSite(backend, 5, [](int n) {
        return n == 4 ? QStringLiteral("NEW-77") : QStringLiteral("CARD1");
    });
    site->c->execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
    site->c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    const QString waits =
        QStringLiteral("The staff database waits for its owner's upgrade: its table "
                       "tblDoorSettled has no UnknownLines");
    std::unique_ptr<db::Connection> doorDb(db::Connection::open(site->connection));
    QVERIFY2(DoorSettled::awaitedUpgrade(*doorDb).startsWith(waits),
             qPrintable(DoorSettled::awaitedUpgrade(*doorDb)));
    const SwipeFileImport::SettleAs catchUp{fileName, door, true, 2000, {}, false, nullptr, {}};
    const SwipeImportSummary first =
        road == QLatin1String("line by line")
            ? SwipeFileImport::runEachLine(*doorDb, site->file, 0, catchUp, {}, 5000)
            : SwipeFileImport::run(*doorDb, site->file, 0, &catchUp);
    QVERIFY2(first.imported && first.stored == 4 && first.unknownStaff == 1,
             qPrintable(first.text()));
    QVERIFY(!StaffBookkeeping::hasDoorUnknownLines(*site->c));
    QCOMPARE(markOf(*site).line, 7);
    QCOMPARE(markOf(*site).unsettled, QList<qint64>{4});

    const SwipeImportSummary early = SwipeFileImport::runPastMarks(*site->c, site->file);
    QVERIFY2(early.imported && early.stored == 0 && early.unknownStaff == 1
                 && early.passedOver == 4 && early.text().contains(waits),
             qPrintable(early.text()));
    QCOMPARE(markOf(*site).unsettled, QList<qint64>{4});
    // Said once a connection: a server imports piece after piece on one.
    const SwipeImportSummary next = SwipeFileImport::runPastMarks(*site->c, site->file);
    QVERIFY2(next.imported && !next.text().contains(waits), qPrintable(next.text()));

    DUM owner;
    owner.setDBCnn(site->c.get());
    owner.CheckDatabaseVersion();
    QVERIFY(StaffBookkeeping::hasDoorUnknownLines(*site->c));
    QCOMPARE(fixture::removeSwipesAt(*site->c, timeOf(5)), 1);
    test::addStaffMember(*site->c, Newbie, QStringLiteral("Nia New"), QStringLiteral("new-77"));
    std::unique_ptr<db::Connection> office(db::Connection::open(site->connection));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*office, site->file);
    QVERIFY2(person.imported && person.stored == 1 && person.alreadyThere == 0
                 && person.passedOver == 4 && !person.text().contains(waits),
             qPrintable(person.text()));
    const QStringList stored = fixture::storedSwipes(*site->c);
    QCOMPARE(stored.count(QStringLiteral("%1|%2|1").arg(Newbie, timeOf(4))), 1);
    QVERIFY(!stored.contains(QStringLiteral("%1|%2|1").arg(Ann, timeOf(5))));
    QCOMPARE(stored.size(), 4);
    QCOMPARE(markOf(*site).unsettled, QList<qint64>{});
}

void tst_DoorSettled::unknownLinesPastThoseKeptWait_data()
{
    test::backendRows();
}

// A reader gone wrong: 2,003 lines of unknown cards in one file. The mark
// keeps the first 2,000 as unknown and names the rest as waiting, so a
// person's import takes up every one of them and none is passed over.
void tst_DoorSettled::unknownLinesPastThoseKeptWait()
{
    QELM_FETCH_BACKEND();
    const auto site = makeSite(backend, 1);
    QVERIFY(DoorSettled::kept(*site->c));
    QList<qint64> unknown;
    for (qint64 line = 4; line <= 2006; ++line)
        unknown << line;
    {
        db::Transaction transaction(*site->c);
        DoorSettled::settle(*site->c, fileName, site->key, {2010, 0, {}, {}, unknown}, door);
        transaction.commit();
    }
    const DoorSettled::Mark mark = markOf(*site);
    QCOMPARE(mark.line, 2010);
    QCOMPARE(mark.unknown.size(), 2000);
    QCOMPARE(mark.unknown.last(), 2003);
    QCOMPARE(mark.unsettled, (QList<qint64>{2004, 2005, 2006}));
    for (const qint64 line : unknown)
        QVERIFY2(mark.leavesToPerson(line), qPrintable(QString::number(line)));
    QVERIFY(!mark.leavesToPerson(2007));
}

// The marks' table made as an earlier version left it (a database of
// version 13), or left as this version makes it.
void leaveMarksTable(db::Connection &c, const QString &table)
{
    if (table == QLatin1String("of this version"))
        return;
    if (table == QLatin1String("without UnknownLines")) {
        c.execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
    } else {
        c.execute(QStringLiteral("DROP TABLE tblDoorSettled"));
        if (table == QLatin1String("without UnsettledLines and UnknownLines")) {
            c.execute(QStringLiteral("CREATE TABLE tblDoorSettled (FileName text NOT NULL, "
                                     "FileKey text NOT NULL, SettledLine bigint NOT NULL, "
                                     "SettledBytes bigint NOT NULL, Door text, "
                                     "SettledAt VARCHAR(19))"));
            c.execute(QStringLiteral("CREATE UNIQUE INDEX idxDoorSettled ON tblDoorSettled "
                                     "(FileName, FileKey)"));
        }
    }
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
}

void tst_DoorSettled::aLaterPieceSettlesFromItsFirstLine_data()
{
    test::backendCaseRows("table", {"none", "without UnsettledLines and UnknownLines",
                                    "without UnknownLines", "of this version"});
}

// The synchroniser's server saves a door's file piece by piece, each in a
// transaction of its own in the writers' turn: lines 3 to 7, line 6 a new
// starter's card, then lines 8 to 10 with the file's key, the lines before
// them blank. The later piece moves the mark on only from its own first
// line, so the unknown card's line is never passed over, whatever the
// marks' table an earlier version left can keep (with none, the owner
// upgrades between the two pieces). After the upgrade, with the card given
// to the new starter, a person's import of the file stores that swipe, and
// none twice.
void tst_DoorSettled::aLaterPieceSettlesFromItsFirstLine()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, table);
    const auto site = makeSite(backend, 8, [](int n) {
        return n == 6 ? QStringLiteral("NEW-77") : QStringLiteral("CARD1");
    });
    leaveMarksTable(*site->c, table);
    const auto upgrade = [&] {
        DUM owner;
        owner.setDBCnn(site->c.get());
        owner.CheckDatabaseVersion();
    };
    const QList<QByteArray> lines = test::fileBytes(site->file).split('\n');
    QByteArray first;
    QByteArray later;
    for (int n = 1; n <= 10; ++n) {
        first += n <= 7 ? lines.at(n - 1) + '\n' : QByteArray();
        later += n <= 7 ? QByteArray("\n") : lines.at(n - 1) + '\n';
    }
    QTemporaryDir received;
    const QString piece = QDir(received.path()).filePath(fileName);
    std::unique_ptr<db::Connection> server(db::Connection::open(site->connection));
    const auto save = [&](const QByteArray &bytes, const QString &key) {
        QFile::remove(piece);
        test::writeBytes(piece, bytes);
        db::Transaction transaction(*server);
        RosterWriter::takeTurn(*server);
        const SwipeImportSummary summary = SwipeFileImport::runPastMarks(*server, piece, key, door);
        transaction.commit();
        return summary;
    };
    const SwipeImportSummary one = save(first, QString());
    QVERIFY2(one.imported && one.stored == 4 && one.unknownStaff == 1, qPrintable(one.text()));
    if (table == QLatin1String("none"))
        upgrade();
    const SwipeImportSummary two = save(later, site->key);
    QVERIFY2(two.imported && two.stored == 3, qPrintable(two.text()));
    const DoorSettled::Mark mark = markOf(*site);
    QVERIFY2(mark.leavesToPerson(6),
             qPrintable(QStringLiteral("settled to line %1, unsettled '%2', unknown '%3'")
                            .arg(mark.line)
                            .arg(DoorSettled::linesText(mark.unsettled),
                                 DoorSettled::linesText(mark.unknown))));
    if (table != QLatin1String("none"))
        upgrade();
    test::addStaffMember(*site->c, Newbie, QStringLiteral("Nia New"), QStringLiteral("new-77"));
    std::unique_ptr<db::Connection> office(db::Connection::open(site->connection));
    const SwipeImportSummary person = SwipeFileImport::runPastMarks(*office, site->file);
    QVERIFY2(person.imported && person.stored == 1, qPrintable(person.text()));
    const QStringList stored = fixture::storedSwipes(*site->c);
    QCOMPARE(stored.count(QStringLiteral("%1|%2|1").arg(Newbie, timeOf(6))), 1);
    QCOMPARE(stored.size(), 8);
}

} // namespace doorsettled

using doorsettled::tst_DoorSettled;
QELM_TEST_MAIN(tst_DoorSettled)

#include "tst_doorsettled.moc"
