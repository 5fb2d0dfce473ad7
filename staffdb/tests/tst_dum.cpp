// The database maker and the version check on real databases: an SQLite file
// and, under scripts/with-postgres.sh, a PostgreSQL database of the test's own.

#include "staffdbtestsupport.h"
#include "testmain.h"

#include "rowwriter.h"
#include "staffdb/dum.h"
#include "staffbookkeeping.h"
#include "staffschema.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace qelm;
using namespace staffdbtest;

namespace {

// The ids are in the braced upper-case form that isGuid accepts. guidB contains letters on
// purpose: textFlagsAndCardIdentifiers looks its rows up by guidB.toLower(), which would prove
// nothing with an id of digits alone such as guidA. guidB also serves as the ShiftID of the
// contract row that belongs to guidA.
const QString guidA = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString guidB = QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
const QString contactA = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
const QString addressA = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
const QString salesId = QStringLiteral("{D0000000-0000-0000-0000-000000000001}");

// Accepts only the braced form with upper-case hexadecimal digits, anchored at both ends, so the
// maker's new ids are checked for their spelling too. "{C0000000-0000-0000-0000-000000000001}"
// passes; the same id without braces or with a small c does not. The static expression is compiled
// once and shared by later calls.
bool isGuid(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return form.match(text).hasMatch();
}

// The opening of the message that CheckDatabaseVersion shows when a step fails. Callers append the
// error number, " - ", the reason and the support text. A step bears the number of the version it
// starts from: when step 7 fails, the database stays at version 7. Step 0 stands for a version
// that could not be read.
QString upgradeError(int step)
{
    return QStringLiteral("Database Upgrade Manager Error ( Suspected Upgrade Number : %1 )\n\n")
        .arg(step);
}

// A server database the maker made, waiting for its owner's upgrade to
// version 13 (integer weekly hours), with one contract row of 38 hours
// (guidB, of member guidA); the maker keeps the connection.
bool makeWaitingDatabase(DUM &maker, const QString &location)
{
    // On failure it returns before touching DBCnn(), so callers must check the result before they
    // use the connection. The maker has to outlive each reference to that connection.
    if (!maker.CreateStaffDatabase(location))
        return false;
    Connection &c = *maker.DBCnn();
    waitForTheOwnersUpgrade(c);
    // The hours are a whole number because on a server the column is an integer one by now. The
    // tests read 38 back, or replace it, to see what the upgrade kept.
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, WeeklyHours) "
                             "VALUES (?, ?, 38)"),
              {guidB, guidA});
    return true;
}

// Reads the version on the given connection, so a test that holds several connections can check
// what was really stored. A Null version comes back as 0, which matches none of the versions the
// tests expect.
int version(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters")).toInt();
}

// "number|name|entries" lines, as the lookup tables hold them.
QStringList lookupLists(Connection &c)
{
    // The result has the same form and order as the lines of lookup-lists.txt, so a test can
    // compare the two lists directly. A table without entries still gives a line, with nothing
    // after its second bar.
    QStringList lists;
    QSqlQuery names = c.query(
        QStringLiteral("SELECT TableNumber, Description FROM tblLookupTable ORDER BY TableNumber"));
    while (names.next()) {
        const int number = names.value(0).toInt();
        QStringList entries;
        QSqlQuery q =
            c.query(QStringLiteral("SELECT DataValue, Description FROM tblLookupDataTable "
                                   "WHERE TableNumber = ? ORDER BY DataValue"),
                    {number});
        int expected = 1;
        while (q.next()) {
            // The entries of a list must be numbered 1, 2, 3 and so on. Any other number adds a
            // marker that no expected line holds. Values 1, 2, 4 give "a;b;<numbering>;c": at 4
            // the counter stands at 3. The counter goes up by one per row and does not catch up,
            // so entries after a gap are marked as well.
            if (q.value(0).toInt() != expected++)
                entries.append(QStringLiteral("<numbering>"));
            entries.append(q.value(1).toString());
        }
        // The name and the entries go in with one two-argument call, which fills both places in a
        // single pass. A percent sign followed by a digit in the name is therefore left as text
        // and not filled with the entries.
        lists.append(QStringLiteral("%1|%2|%3")
                         .arg(number)
                         .arg(names.value(1).toString(), entries.join(QLatin1Char(';'))));
    }
    return lists;
}

// A few staff rows of a version-1 database, in the layout of that version.
void addVersionOneRows(Connection &c)
{
    // Anne has a contact, an address, a department and a tracker record, so after the upgrade she
    // can appear in qryUsers. Her leaving date of 730 is there to be reset: step 7 sets it to 0,
    // and a failed step 7 must leave it at 730.
    c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserEndDate, "
                             "UserDeleted, UserContactID) VALUES (?,?,?,?,?)"),
              {guidA, QStringLiteral("Anne Smith"), QStringLiteral("730"), 0, contactA});
    // Bob is given neither UserDeleted nor a contact. The first shows that the upgrade turns a
    // missing flag into 0; the second keeps him out of the qryUsers view, which needs the linked
    // rows.
    c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserEndDate) "
                             "VALUES (?,?,?)"),
              {guidB, QStringLiteral("Bob Jones"), QStringLiteral("731")});
    c.execute(QStringLiteral("INSERT INTO tblContacts (ContactGUID, ContactName, "
                             "ContactAddressID) VALUES (?,?,?)"),
              {contactA, QStringLiteral("Anne"), addressA});
    c.execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1) VALUES (?,?)"),
              {addressA, QStringLiteral("1 High Street")});
    c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                             "DepartmentDescription) VALUES (?,?,?)"),
              {salesId, QStringLiteral("Sales"), QStringLiteral("Selling")});
    // Only Anne gets a tracker record. It names no bank, so the BankID found after the upgrade
    // must have come from one of the steps.
    c.execute(QStringLiteral("INSERT INTO tblTrackerUserInfo (UserID, PayrollRefNo, "
                             "DepartmentID) VALUES (?,?,?)"),
              {guidA, QStringLiteral("P-1"), salesId});
    c.execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                             "AbsentCode, Deleted) VALUES (1,?,10,12,2,0)"),
              {guidA});
    for (const QString &line : dataLines(QStringLiteral("lookup-lists.txt"))) {
        const QStringList parts = line.split(QLatin1Char('|'));
        // A version-1 database gets lists 1 to 4 and the upgrade must add the others. Stopping at
        // the first higher number relies on the data file being sorted by table number, the order
        // in which lookupLists returns its lines too.
        if (parts.at(0).toInt() > 4)
            break;
        c.execute(QStringLiteral("INSERT INTO tblLookupTable (TableNumber, Description) "
                                 "VALUES (?,?)"),
                  {parts.at(0).toInt(), parts.at(1)});
        const QStringList entries = parts.at(2).split(QLatin1Char(';'));
        for (int i = 0; i < entries.size(); ++i) {
            // DataValue counts from 1 while the index counts from 0, so "a;b" is stored as 1 = a
            // and 2 = b. lookupLists would mark any other numbering.
            c.execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                                     "Description) VALUES (?,?,?)"),
                      {parts.at(0).toInt(), i + 1, entries.at(i)});
        }
    }
    // Old-layout swipes: a row without swipes, and one whose third swipe
    // follows an empty slot.
    c.execute(QStringLiteral("INSERT INTO tblRoster (UserID, Analysed, Comment) "
                             "VALUES (?, 1, 'keep me')"),
              {guidA});
    // The dates are written day first in slots 1 and 3 and year first in slot 4, and all three
    // mean 2 January 1980. The upgrade must turn each into day number 1; read month first,
    // 02/01/1980 would be 1 February, 30 days later. Slot 2 holds an empty text and no code, which
    // must count as no swipe.
    c.execute(QStringLiteral("INSERT INTO tblRoster (UserID, Swipe1, SwipeCode1, Swipe2, "
                             "Swipe3, SwipeCode3, Swipe4, SwipeCode4) "
                             "VALUES (?, '02/01/1980 08:30:00', 1, '', "
                             "'02/01/1980 12:00:00', 2, '1980-01-02 13:05:09', 1)"),
              {guidB});
    // A table that step 1 is to remove, even though it has a row. versionOneIsUpgradedWithEveryRow
    // checks that it is gone; unreadableOldSwipeStopsStepOne checks that it is still there when
    // that step fails.
    c.execute(QStringLiteral("CREATE TABLE tblHoliday (UserID varchar(255), Days integer)"));
    c.execute(QStringLiteral("INSERT INTO tblHoliday VALUES (?, 20)"), {guidA});
}

} // namespace

// Qt runs each private slot as a test of its own, and a slot ending in _data first supplies the
// rows for the slot of the same name. Each test makes its own databases, so none depends on the
// order of the slots or on what another left behind. The tests without a _data slot run once, on
// the one back end they are written for.
class TstDum : public QObject
{
    Q_OBJECT
private slots:
    void newDatabaseIsComplete_data() { backends(); }
    void newDatabaseIsComplete();
    void versionOneIsUpgradedWithEveryRow_data() { backends(); }
    void versionOneIsUpgradedWithEveryRow();
    void currentAndNewerVersionsRunNoStep_data() { backends(); }
    void currentAndNewerVersionsRunNoStep();
    void weeklyHoursHoldDecimals_data() { backends(); }
    void weeklyHoursHoldDecimals();
    void versionThirteenDoorMarks_data();
    void versionThirteenDoorMarks();
    void upgradeWaitsForItsLockBounded();
    void officeRoleWaitsForTheOwner();
    void failingStepLeavesTheDatabaseAsItWas_data() { backends(); }
    void failingStepLeavesTheDatabaseAsItWas();
    void unreadableOldSwipeStopsStepOne_data() { backends(); }
    void unreadableOldSwipeStopsStepOne();
    void versionThatCannotBeReadLosesNothing_data() { backends(); }
    void versionThatCannotBeReadLosesNothing();
    void textFlagsAndCardIdentifiers_data() { backends(); }
    void textFlagsAndCardIdentifiers();
    void trackerTablesAddedLater_data() { backends(); }
    void trackerTablesAddedLater();
    void existingDatabaseIsReplacedOnlyWhenAsked_data() { backends(); }
    void existingDatabaseIsReplacedOnlyWhenAsked();
    void newEmptyFile();
    void makeSQLTableAndAddFieldToTable();
    void lateBoundThroughItsProgId();
};

void TstDum::newDatabaseIsComplete()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    const QString where = places.location(QStringLiteral("new"));
    // Collects the messages that would otherwise be shown to a user. An empty list at the end
    // therefore means that the maker reported no error, which its return value alone would not
    // prove.
    ScopedMessageScript script;
    DUM dum;
    QVERIFY(dum.CreateStaffDatabase(where));
    QCOMPARE(script->texts(), QStringList());
    QVERIFY(dum.DBCnn());
    Connection &c = *dum.DBCnn();
    QCOMPARE(c.backend(), backend);
    // For a file the connection string can be worked out from the path. For a server it is taken
    // from the open connection, and the test checks that the maker publishes that same string.
    QCOMPARE(dum.DBCnnString(), backend == Backend::SQLite ? db::ConnectionString::forFile(where)
                                                           : c.connectionString());

    // Compares the whole schema at once. The checks after it cover the bookkeeping tables and
    // indexes one by one, so a missing one is named by the line that fails.
    QCOMPARE(schemaSnapshot(c), expectedSnapshot(backend));
    // And what the programs keep beside it, so daily use makes nothing.
    QVERIFY(StaffBookkeeping::hasRebuildLog(c));
    QVERIFY(c.tableExists(StaffBookkeeping::syncJournalTable()));
    QVERIFY(c.tableExists(StaffBookkeeping::swipeOrdinalsTable()));
    QVERIFY(c.tableExists(StaffBookkeeping::doorSettledTable()));
    QVERIFY(StaffBookkeeping::hasDoorUnsettledLines(c));
    for (const StaffBookkeeping::Index &index : StaffBookkeeping::indexes())
        QVERIFY(StaffBookkeeping::hasIndex(c, QLatin1String(index.name)));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblParameters")), 1);
    QCOMPARE(version(c), 14);
    // The value depends on when the test runs, so it is only checked for being a date and time
    // that can be read back.
    QVERIFY(db::readDateTime(c.scalar(QStringLiteral("SELECT LastModified FROM tblParameters")))
                .isValid());
    QCOMPARE(lookupLists(c), dataLines(QStringLiteral("lookup-lists.txt")));

    QStringList statuses;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblSwipeStatus ORDER BY StatusCode"));
    while (q.next()) {
        QStringList values;
        // The values are taken in column order from SELECT *, so a column that was added, dropped
        // or moved shows up here as well as a wrong value. Null and an empty text look alike in
        // the joined line.
        for (int i = 0; i < q.record().count(); ++i)
            values.append(q.value(i).toString());
        statuses.append(values.join(QLatin1Char('|')));
    }
    QCOMPARE(statuses,
             (QStringList{
                 QStringLiteral("1|SystemInOut|Enter/Leave Site|-2147483630|0|0|1|1|1|0|0|0"),
                 QStringLiteral("2|SystemBreak|Start/Stop Internal|-2147483630|0|0|1|1|1|0|0|1"),
                 QStringLiteral("3|Lunch|Long Lunch Break|8438015|60|65|1|1|1|1|1|1"),
                 QStringLiteral("4|Break|Short Break|16744703|15|18|2|1|1|1|1|1")}));

    QStringList destinations;
    QSet<QString> destinationIds;
    q = c.query(QStringLiteral("SELECT * FROM tblBulletinDestination"));
    while (q.next()) {
        // The ids are made afresh for each database and cannot be compared with fixed texts. Their
        // form is checked here, the set shows that no two are equal, since a repeated id would
        // leave fewer than 8 in it, and the line to compare starts at column 1.
        QVERIFY(isGuid(q.value(0).toString()));
        destinationIds.insert(q.value(0).toString());
        QStringList values;
        for (int i = 1; i < q.record().count(); ++i)
            values.append(q.value(i).toString());
        destinations.append(values.join(QLatin1Char('|')));
    }
    QCOMPARE(destinationIds.size(), 8);
    QCOMPARE(
        destinations,
        (QStringList{
            QStringLiteral("In|Used for any unlisted Log In|65280|IN||0|0|0"),
            QStringLiteral("Out|Used for an unlisted Log Out|65535|OUT||0|0|0"),
            QStringLiteral("Start Work|Used when Starting Work|16711680|SW||0|1|0"),
            QStringLiteral("Leave Work|Used when Leaving Work|16711935|LW||0|1|0"),
            QStringLiteral("Break/Lunch In|Used when Starting Breaks|16776960|BRIN||0|0|0"),
            QStringLiteral("Break/Lunch Out|Used when Starting work after Breaks|16777215|"
                           "BROUT||0|0|0"),
            QStringLiteral("Meeting External|Used when leaving for a Meeting|255|MEETEX||0|1|0"),
            QStringLiteral("Meeting Internal|Used when going to a Meeting|33023|MEETIN||0|0|0")}));

    q = c.query(QStringLiteral("SELECT CompanyID, CompanyDeleted, Tndwin32Path FROM tblCompany"));
    QVERIFY(q.next());
    const QString company = q.value(0).toString();
    QVERIFY(isGuid(company));
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toString(), QString());
    // With the first next() true and this one false, the table holds exactly one company. Its id
    // is kept, since the default department below must point to it.
    QVERIFY(!q.next());
    q = c.query(QStringLiteral("SELECT DepartmentID, DepartmentName, DepartmentDescription, "
                               "DepartmentDeleted, CompanyID, TndRoomcode FROM tblDepartment"));
    QVERIFY(q.next());
    QVERIFY(isGuid(q.value(0).toString()));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Default Department"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Default System Department"));
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(q.value(4).toString(), company);
    QCOMPARE(q.value(5).toInt(), 0);
    QVERIFY(!q.next());
    // The default rows must not bring any staff with them: a new database starts with no members,
    // tracker records, bank rows or roster rows.
    for (const char *empty : {"tblUsers", "tblTrackerUserInfo", "tblBank", "tblRoster"}) {
        QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(empty)),
                 0);
    }
}

void TstDum::versionOneIsUpgradedWithEveryRow()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    std::unique_ptr<Connection> c(ScratchDatabases::open(places.location(QStringLiteral("v1"))));
    makeVersionOneDatabase(*c);
    // A check that fails inside a helper returns from the helper only, so the test has to ask for
    // itself. Going on would add rows to a half-made database and bury the first failure under
    // later ones.
    if (QTest::currentTestFailed())
        return;
    addVersionOneRows(*c);

    ScopedMessageScript script;
    DUM dum;
    // The maker works on the connection it is given and must still hold the same one after the
    // check. The test keeps ownership, and as the maker is declared later it is destroyed before
    // the connection.
    dum.setDBCnn(c.get());
    dum.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(dum.DBCnn(), c.get());
    QCOMPARE(version(*c), 14);

    // A second database, made directly at the current version, is the yardstick: fourteen versions
    // of steps must end in the same schema as a fresh start.
    DUM maker;
    QVERIFY(maker.CreateStaffDatabase(places.location(QStringLiteral("fresh"))));
    // The snapshots are cut into one piece per table, so a failure shows the table that differs
    // and not two long texts. The sizes are compared first, which keeps at(i) within both lists in
    // the loop.
    const QStringList upgraded = schemaSnapshot(*c).split(QStringLiteral("\ntable "));
    const QStringList fresh = schemaSnapshot(*maker.DBCnn()).split(QStringLiteral("\ntable "));
    QCOMPARE(upgraded.size(), fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i)
        QCOMPARE(upgraded.at(i), fresh.at(i));

    // Staff rows, with the values the steps mean to set.
    QSqlQuery q = c->query(QStringLiteral("SELECT UserID, UserEndDate, UserDeleted FROM tblUsers "
                                          "ORDER BY UserRealName"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), guidA);
    QCOMPARE(q.value(1).toString(), QStringLiteral("0"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), guidB);
    QCOMPARE(q.value(2).toInt(), 0);
    // toInt() also gives 0 for Null, so the line above cannot tell a real 0 from a missing value.
    // This one does: Bob's row was inserted without the flag.
    QCOMPARE(q.value(2).isNull(), false);
    QVERIFY(!q.next());

    // Swipes in the current layout, the gap closed and the comment kept.
    QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblRoster")), 2);
    q = c->query(QStringLiteral("SELECT SwipeDate1, Comment FROM tblRoster WHERE UserID = ?"),
                 {guidA});
    QVERIFY(q.next());
    // The row without swipes must keep its first slot Null and not receive a made-up day or time,
    // while its comment is carried over.
    QVERIFY(q.value(0).isNull());
    QCOMPARE(q.value(1).toString(), QStringLiteral("keep me"));
    q = c->query(QStringLiteral("SELECT SwipeDate1, SwipeTime1, SwipeCode1, SwipeDate2, "
                                "SwipeTime2, SwipeCode2, SwipeDate3, SwipeTime3, SwipeCode3, "
                                "SwipeDate4 FROM tblRoster WHERE UserID = ?"),
                 {guidB});
    QVERIFY(q.next());
    // Old slots 1, 3 and 4 must arrive in slots 1, 2 and 3, each code moving with its time:
    // 08:30:00 with 1, 12:00:00 with 2, 13:05:09 with 1. Slot 4 is then Null. The day is 1 in all
    // three, whichever way the old text wrote the date.
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("08:30:00"));
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toString(), QStringLiteral("12:00:00"));
    QCOMPARE(q.value(5).toInt(), 2);
    QCOMPARE(q.value(6).toInt(), 1);
    QCOMPARE(q.value(7).toString(), QStringLiteral("13:05:09"));
    QCOMPARE(q.value(8).toInt(), 1);
    QVERIFY(q.value(9).isNull());

    QVERIFY(!c->tableExists(QStringLiteral("tblHoliday")));
    // Version-1 rows knew no company. The upgrade makes one and must tie the existing department
    // to it, filling the columns it adds with 0 and not leaving them Null.
    const QString company =
        c->scalar(QStringLiteral("SELECT CompanyID FROM tblCompany")).toString();
    q = c->query(
        QStringLiteral("SELECT CompanyID, TndRoomcode, DepartmentDeleted FROM tblDepartment "
                       "WHERE DepartmentID = ?"),
        {salesId});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), company);
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 0);
    // Anne's tracker record had no bank. She must now have an id of the proper form and exactly
    // one row in tblBank under it, so neither a dangling id nor a duplicate passes.
    const QString bank = c->scalar(QStringLiteral("SELECT BankID FROM tblTrackerUserInfo "
                                                  "WHERE UserID = ?"),
                                   {guidA})
                             .toString();
    QVERIFY(isGuid(bank));
    QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblBank WHERE BankID = ?"), {bank}),
             1);
    // The absence was inserted without a start time; the upgraded row must hold midnight as text.
    QCOMPARE(c->scalar(QStringLiteral("SELECT StartTime FROM tblAbsences")).toString(),
             QStringLiteral("00:00:00"));
    // Lists 1 to 4 were already there and must not be doubled or renumbered, while the later ones
    // must have been added. One comparison with the data file covers both.
    QCOMPARE(lookupLists(*c), dataLines(QStringLiteral("lookup-lists.txt")));
    // The view lists the one member whose every linked row exists.
    q = c->query(QStringLiteral("SELECT UserRealname, DepartmentName, CompanyName FROM qryUsers"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Anne Smith"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Sales"));
    QVERIFY(!q.next());
}

void TstDum::currentAndNewerVersionsRunNoStep()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    ScopedMessageScript script;
    DUM dum;
    QVERIFY(dum.CreateStaffDatabase(places.location(QStringLiteral("current"))));
    Connection &c = *dum.DBCnn();
    // Step 7 would set the leaving date to 0.
    c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserEndDate) VALUES (?, '9999')"),
              {guidA});
    // Taken before the two checks and compared after them, so a schema change by either is
    // noticed.
    const QString before = schemaSnapshot(c);
    const QString old = QStringLiteral("2001-02-03 04:05:06");
    const QString lastModified = QStringLiteral("SELECT LastModified FROM tblParameters");

    c.execute(QStringLiteral("UPDATE tblParameters SET LastModified = ?"), {old});
    // Both the stored date of 2001 and the clock of 2024 are fixed. Had the check written
    // LastModified, the value would be 4 March 2024 and the comparisons below would fail, however
    // fast the test runs.
    const QDateTime checkedAt(QDate(2024, 3, 4), QTime(5, 6, 7));
    ScopedClock clock(checkedAt);
    // Nothing is due, so nothing is written: a read-only database opens
    // without a failed upgrade.
    dum.CheckDatabaseVersion();
    QCOMPARE(version(c), 14);
    QCOMPARE(db::readDateTime(c.scalar(lastModified)),
             QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));

    // Version 15 is one above the version this program makes. The check must neither run a step
    // nor lower the number to 14.
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 15, LastModified = ?"),
              {old});
    dum.CheckDatabaseVersion();
    QCOMPARE(version(c), 15);
    QCOMPARE(db::readDateTime(c.scalar(lastModified)),
             QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));

    QCOMPARE(c.scalar(QStringLiteral("SELECT UserEndDate FROM tblUsers")).toString(),
             QStringLiteral("9999"));
    QCOMPARE(schemaSnapshot(c), before);
    QCOMPARE(script->texts(), QStringList());
}

// A database of version 12 held weekly hours in integer columns, where a
// server stored 37.5 as 38; step 12 makes them decimal, keeping each value.
// Until it has, a server's integer column refuses 37.5 with a message that
// the database waits for its owner's upgrade, and stores a whole number.
void TstDum::weeklyHoursHoldDecimals()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    ScopedMessageScript script;
    DUM dum;
    QVERIFY(dum.CreateStaffDatabase(places.location(QStringLiteral("hours"))));
    Connection &c = *dum.DBCnn();
    const bool server = backend == Backend::PostgreSQL;
    const QStringList tables{QStringLiteral("tblTrackerUserInfo"),
                             QStringLiteral("tblWeeklyShifts")};
    // Only a server needs its columns turned back to integers. SQLite does not hold a column to
    // its declared type and stores 37.5 in an integer column as it is, so there is no refusal to
    // test there.
    if (server) {
        waitForTheOwnersUpgrade(c);
        QCOMPARE(weeklyHoursType(c, tables.at(1)), QStringLiteral("integer"));
    }
    // The two tables get different hours, 40 and 38, so a value that ended up in the wrong table
    // would be seen.
    c.execute(QStringLiteral("INSERT INTO tblTrackerUserInfo (UserID, WeeklyHours) "
                             "VALUES (?, 40)"),
              {guidA});
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, WeeklyHours) "
                             "VALUES (?, ?, 38)"),
              {guidB, guidA});
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 12"));
    // Writes through RowWriter, where the programs' own field writes meet the refusal. UserID is
    // enough as the key, since each of the two tables holds a single row, that of guidA.
    const auto write = [&c](const QString &table, const QVariant &hours) {
        RowWriter::update(c, table, {{QStringLiteral("WeeklyHours"), hours}},
                          QStringLiteral("UserID"), guidA);
    };
    const auto stored = [&c](const QString &table) {
        return c.scalar(QStringLiteral("SELECT WeeklyHours FROM %1").arg(table)).toDouble();
    };
    if (server) {
        for (const QString &table : tables) {
            const VbError refused = raised([&] { write(table, 37.5); });
            QCOMPARE(refused.number(), int(vberr::TypeMismatch));
            QCOMPARE(refused.description(),
                     QStringLiteral("Type mismatch: the field '%1.WeeklyHours' still holds whole "
                                    "numbers only, as the database waits for its owner's "
                                    "upgrade (the role that owns its tables opens it once with "
                                    "this version), so 37.5 cannot be stored as it is. Nothing "
                                    "was stored; a whole number can be.")
                         .arg(table));
            // The refusal must come before anything is stored. A server left to itself would round
            // 37.5 to 38, which in tblWeeklyShifts would look unchanged; the 40 in
            // tblTrackerUserInfo would give the rounding away.
            QCOMPARE(stored(table), table == tables.at(0) ? 40.0 : 38.0);
        }
        // A whole number goes through while the column waits. The 40 is then put back, because the
        // check after the upgrade expects it.
        write(tables.at(0), 41);
        QCOMPARE(stored(tables.at(0)), 41.0);
        write(tables.at(0), 40);
    }

    dum.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(version(c), 14);
    if (server) {
        for (const QString &table : tables)
            QCOMPARE(weeklyHoursType(c, table), QStringLiteral("numeric(12,2)"));
    }
    QCOMPARE(stored(tables.at(0)), 40.0);
    QCOMPARE(stored(tables.at(1)), 38.0);
    // 37.5 hours are now kept as written, in the contract row and the
    // tracker record alike, on the connection that was refused before.
    for (const QString &table : tables) {
        // The value is passed as text this time, where the refused attempt passed a number, so
        // both kinds of input are tried.
        write(table, QStringLiteral("37.5"));
        QCOMPARE(stored(table), 37.5);
    }
    // A replay over the current version changes no type and no value.
    const QString before = schemaSnapshot(c);
    // A Null version makes the check run its steps over a database that already has their results.
    // This shows that they can be repeated: 37.5 must survive a second conversion and not come out
    // as 38.
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = NULL"));
    script->clear();
    dum.CheckDatabaseVersion();
    QCOMPARE(version(c), 14);
    QCOMPARE(schemaSnapshot(c), before);
    QCOMPARE(stored(tables.at(1)), 37.5);
}

// Crosses both back ends with four shapes of the door's table, which gives eight rows with names
// such as "sqlite no lines". This test needs the second column, shape, so it does not use the
// backends() rows of the other tests.
void TstDum::versionThirteenDoorMarks_data()
{
    QTest::addColumn<int>("backendValue");
    QTest::addColumn<QString>("shape");
    for (const auto &[backend, name] : {std::pair{Backend::SQLite, "sqlite"},
                                        std::pair{Backend::PostgreSQL, "postgres"}}) {
        for (const char *shape : {"no UnknownLines", "no lines", "no table", "no rights"})
            QTest::addRow("%s %s", name, shape) << int(backend) << QString::fromLatin1(shape);
    }
}

// A database of version 13 as the versions before made it: the door's marks
// made by whichever program connected first, as the door then needed them
// (without UnknownLines, or without both lists of lines), or not at all. The
// owner's upgrade (step 13) gives the table every column and keeps each mark;
// on a server, each role that may insert into tblRoster (a door's login
// granted before the table was made, of a name that needs quoting) is given
// SELECT, INSERT and UPDATE on it, and a role that only reads the roster is
// not, also where the table has every column. Until then, a role that does
// not own the table cannot make the step, nor record it made, and says
// whose upgrade it waits for.
void TstDum::versionThirteenDoorMarks()
{
    FETCH_BACKEND();
    QFETCH(QString, shape);
    ScratchDatabases places(backend);
    ScopedMessageScript script;
    DUM owner;
    QVERIFY(owner.CreateStaffDatabase(places.location(QStringLiteral("marks"))));
    Connection &c = *owner.DBCnn();
    const bool server = backend == Backend::PostgreSQL;
    // The maker has just built the table in its current form. It is dropped and built again by
    // hand, as only a table of the older form gives step 13 something to do.
    c.execute(QStringLiteral("DROP TABLE tblDoorSettled"));
    if (shape != QLatin1String("no table")) {
        const QString text = server ? QStringLiteral("citext") : QStringLiteral("text");
        // "no lines" adds neither column, "no UnknownLines" adds UnsettledLines alone, and "no
        // rights" adds both. In the last shape the columns are complete, so on a server the
        // missing grants are all that is left for the step.
        const QString lines = shape == QLatin1String("no lines") ? QString()
                              : shape == QLatin1String("no rights")
                                  ? QStringLiteral(", UnsettledLines text, UnknownLines text")
                                  : QStringLiteral(", UnsettledLines text");
        c.execute(QStringLiteral("CREATE TABLE tblDoorSettled (FileName %1 NOT NULL, FileKey %1 "
                                 "NOT NULL, SettledLine bigint NOT NULL, SettledBytes bigint NOT "
                                 "NULL, Door %1, SettledAt VARCHAR(19)%2)")
                      .arg(text, lines));
        c.execute(QStringLiteral("CREATE UNIQUE INDEX idxDoorSettled ON tblDoorSettled "
                                 "(FileName, FileKey)"));
        c.execute(QStringLiteral("INSERT INTO tblDoorSettled (FileName, FileKey, SettledLine, "
                                 "SettledBytes) VALUES ('20240304-1.sync', 'k', 7, 210)"));
    }
    // Set back to 13 and no further, so step 13 is the only one due and a message can come from no
    // other step.
    c.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    // The door's login, granted the daily rights before the table was made,
    // and a reporting login that reads the roster.
    const QString suffix =
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The quotes are part of this text because PostgreSQL folds unquoted names to small letters,
    // which would turn Door_ into door_. The reader's name is in small letters already and needs
    // none. The step must quote the door's name correctly when it makes its grants.
    const QString doorRole = QStringLiteral("\"Door_%1\"").arg(suffix);
    const QString readerRole = QStringLiteral("qelm_reader_%1").arg(suffix);
    std::unique_ptr<Connection> door;
    if (server) {
        for (const QString &role : {doorRole, readerRole})
            c.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                          .arg(role, qEnvironmentVariable("PGPASSWORD")));
        // A grant on all tables reaches the tables that exist at that moment. Except in the "no
        // table" shape, tblDoorSettled exists by now and is covered, so its rights are taken away
        // again to match a table made after the grant. Without the table there is nothing to
        // revoke, and the statement would fail.
        c.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA "
                                 "public TO %1")
                      .arg(doorRole));
        if (shape != QLatin1String("no table"))
            c.execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(doorRole));
        c.execute(QStringLiteral("GRANT SELECT ON tblRoster TO %1").arg(readerRole));
        const auto parts = db::ConnectionString::parse(c.connectionString());
        // Here the role name stands without quotes, since a connection string takes it as written.
        // The string names no password; PostgreSQL's client library takes it from PGPASSWORD, the
        // value the role was created with.
        door.reset(Connection::open(
            QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=Door_%4")
                .arg(parts.value(QStringLiteral("Host")), parts.value(QStringLiteral("Port")),
                     parts.value(QStringLiteral("Database")), suffix)));
    }
    // Runs on each way out, also when a check fails half-way, so no roles are left on the server.
    // The guard is declared after both connections and therefore acts while they still exist. The
    // door's session is closed first. DROP OWNED then takes back the grants, as PostgreSQL refuses
    // to drop a role that still holds rights.
    const auto dropRoles = qScopeGuard([&] {
        if (!server)
            return;
        door.reset();
        for (const QString &role : {doorRole, readerRole}) {
            c.execute(QStringLiteral("DROP OWNED BY %1").arg(role));
            c.execute(QStringLiteral("DROP ROLE %1").arg(role));
        }
    });
    // Asks the server which of the three rights a role holds and joins them in a fixed order, for
    // example "SELECT INSERT UPDATE", or an empty text for none. The function takes the role as a
    // plain value, so callers pass Door_ without quotes. The table name is in small letters, the
    // form in which the server keeps an unquoted name.
    const auto rights = [&c](const QString &role) {
        QStringList held;
        for (const char *right : {"SELECT", "INSERT", "UPDATE"})
            if (c.scalar(QStringLiteral("SELECT has_table_privilege(?, 'tbldoorsettled', ?)"),
                         {role, QLatin1String(right)})
                    .toBool())
                held << QLatin1String(right);
        return held.join(QLatin1Char(' '));
    };

    if (server && shape != QLatin1String("no table")) {
        // The door's login owns none of it: the step waits for the owner.
        DUM doorStart;
        doorStart.setDBCnn(door.get());
        doorStart.CheckDatabaseVersion();
        // The message names exactly what is missing, so its wording depends on the shape: both
        // columns, the grant to the door's role, or UnknownLines alone.
        const QString what = shape == QLatin1String("no lines")
                                 ? QStringLiteral("add UnsettledLines and UnknownLines to it")
                             : shape == QLatin1String("no rights")
                                 ? QStringLiteral("give %1 the right to read and write it")
                                       .arg(doorRole)
                                 : QStringLiteral("add UnknownLines to it");
        QCOMPARE(script->texts(),
                 QStringList(upgradeError(13) + QString::number(vberr::PermissionDenied)
                             + QStringLiteral(" - The staff database waits for its owner's "
                                              "upgrade: its table tblDoorSettled belongs to the "
                                              "role %1, and only that role can %2. Open the "
                                              "database once with that role and this version of "
                                              "the programs.\n\n")
                                   .arg(c.scalar(QStringLiteral("SELECT current_user")).toString(),
                                        what)
                             + DUM::supportContactText()));
        // The failed attempt must not record the step as made, or the owner's later check would
        // pass it over.
        QCOMPARE(version(c), 13);
        // UnknownLines may exist only where the test itself created it, in the "no rights" shape.
        // In the other two the door's attempt must have added nothing.
        QCOMPARE(StaffBookkeeping::hasDoorUnknownLines(c), shape == QLatin1String("no rights"));
        script->clear();
    }

    owner.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(version(c), 14);
    QVERIFY(StaffBookkeeping::hasDoorUnsettledLines(c));
    QVERIFY(StaffBookkeeping::hasDoorUnknownLines(c));
    QVERIFY(StaffBookkeeping::hasIndex(c, QStringLiteral("idxDoorSettled")));
    // The mark inserted before must still be there once. In the "no table" shape there was none,
    // so the table the step makes is empty.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblDoorSettled WHERE SettledLine = 7 "
                                       "AND SettledBytes = 210")),
             shape == QLatin1String("no table") ? 0 : 1);
    if (server) {
        // The door's role has INSERT on tblRoster and so must receive the three rights. The
        // reading role has SELECT on the roster alone and must receive none.
        QCOMPARE(rights(QStringLiteral("Door_") + suffix), QStringLiteral("SELECT INSERT UPDATE"));
        QCOMPARE(rights(readerRole), QString());
        // Its daily rights now reach the marks: the door keeps them.
        QVERIFY(door->tableRights(StaffBookkeeping::doorSettledTable()).update);
    }
    // A second check has nothing to do.
    owner.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
}

// The owner's upgrade of the weekly hours columns waits a few seconds for
// its lock, not for as long as another session (a tracker in the middle of
// a report, a transaction left open) keeps reading the table: it then says
// why, rolls back whole, and is made at the next start. The program works on
// meanwhile.
void TstDum::upgradeWaitsForItsLockBounded()
{
    QELM_REQUIRE_POSTGRES();
    ScratchDatabases places(Backend::PostgreSQL);
    ScopedMessageScript script;
    DUM dum;
    QVERIFY(makeWaitingDatabase(dum, places.location(QStringLiteral("locked"))));
    Connection &c = *dum.DBCnn();
    // A second session is needed, because a session's own locks do not hold it up.
    std::unique_ptr<Connection> reader(ScratchDatabases::open(c.connectionString()));
    reader->beginTransaction();
    // In PostgreSQL a plain SELECT keeps a light lock on the table until its transaction ends.
    // Changing a column's type needs a lock that excludes all others, so this one read holds up
    // the conversion of tblWeeklyShifts.
    QCOMPARE(countOf(*reader, QStringLiteral("SELECT COUNT(*) FROM tblWeeklyShifts")), 1);

    // Had the wait no bound, the check would never come back: the reader
    // holds its transaction until after it.
    dum.CheckDatabaseVersion();
    QCOMPARE(script->texts(),
             QStringList(upgradeError(12) + QString::number(vberr::DbLocked)
                         + QStringLiteral(" - The upgrade could not take its lock on "
                                          "tblWeeklyShifts within 5 seconds: another program or "
                                          "session is using the table. Nothing was changed; the "
                                          "upgrade is tried again at the next start, and the "
                                          "programs work on meanwhile with the database as it "
                                          "is.\n\n")
                         + DUM::supportContactText()));
    // The step must not count as made. The number 12 is also what makes the check after the
    // reader's commit try it again.
    QCOMPARE(version(c), 12);
    // Rolled back whole: the table converted before the wait is as it was.
    for (const char *table : {"tblTrackerUserInfo", "tblWeeklyShifts"})
        QCOMPARE(weeklyHoursType(c, QLatin1String(table)), QStringLiteral("integer"));
    // Work goes on beside the reader: a whole number of hours is stored.
    RowWriter::update(c, QStringLiteral("tblWeeklyShifts"), {{QStringLiteral("WeeklyHours"), 37}},
                      QStringLiteral("ShiftID"), guidB);
    QCOMPARE(c.scalar(QStringLiteral("SELECT WeeklyHours FROM tblWeeklyShifts")).toInt(), 37);

    // Ending the transaction gives up the reader's lock, and the same check now goes through. The
    // 37 stored in between must come out of the conversion as 37.0.
    reader->commit();
    script->clear();
    dum.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(version(c), 14);
    QCOMPARE(weeklyHoursType(c, QStringLiteral("tblWeeklyShifts")),
             QStringLiteral("numeric(12,2)"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT WeeklyHours FROM tblWeeklyShifts")).toDouble(), 37.0);
}

// An office PC's role, which may read and write the tables but owns none,
// cannot make the upgrade: each start says whose upgrade the database waits
// for, leaves it at version 12 and works on; weekly hours with a fraction are
// refused with that reason until the owner opens the database.
void TstDum::officeRoleWaitsForTheOwner()
{
    QELM_REQUIRE_POSTGRES();
    ScratchDatabases places(Backend::PostgreSQL);
    ScopedMessageScript script;
    DUM owner;
    QVERIFY(makeWaitingDatabase(owner, places.location(QStringLiteral("office"))));
    Connection &c = *owner.DBCnn();
    const QString ownerRole = c.scalar(QStringLiteral("SELECT current_user")).toString();
    // The role is declared before the connection that logs in with it, so on leaving the test the
    // connection is closed first and the role goes after it.
    OfficeRole role(c);
    std::unique_ptr<Connection> office(Connection::open(role.connectionString()));
    DUM officeStart;
    officeStart.setDBCnn(office.get());
    // Two starts, because the first must not change how the second behaves: the same message comes
    // again and the version is still 12. The script is emptied each time, so each pass sees one
    // message.
    for (int start = 1; start <= 2; ++start) {
        script->clear();
        officeStart.CheckDatabaseVersion();
        QCOMPARE(script->texts(),
                 QStringList(upgradeError(12) + QString::number(vberr::PermissionDenied)
                             + QStringLiteral(" - The staff database waits for its owner's "
                                              "upgrade: its table tblTrackerUserInfo belongs to "
                                              "the role %1, and only that role can make "
                                              "WeeklyHours hold numeric(12,2). Open the database "
                                              "once with that role and this version of the "
                                              "programs. Until then the programs work on with "
                                              "the column as it is, and refuse a value it cannot "
                                              "hold.\n\n")
                                   .arg(ownerRole)
                             + DUM::supportContactText()));
        QCOMPARE(version(c), 12);
    }
    // Writes with the office role and reads back on the owner's connection, so the result is what
    // other sessions see. If the write is refused, the error leaves before anything is read.
    const auto write = [&](const QVariant &hours) {
        RowWriter::update(*office, QStringLiteral("tblWeeklyShifts"),
                          {{QStringLiteral("WeeklyHours"), hours}}, QStringLiteral("ShiftID"),
                          guidB);
        return c.scalar(QStringLiteral("SELECT WeeklyHours FROM tblWeeklyShifts")).toDouble();
    };
    QVERIFY(
        raised([&] { write(37.5); })
            .description()
            .contains(QStringLiteral(
                "still holds whole numbers only, as the database waits for its owner's upgrade")));
    QCOMPARE(write(37), 37.0);

    script->clear();
    owner.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(version(c), 14);
    // The office connection has been open since before the upgrade and was refused 37.5 earlier.
    // It must now store it without a new login, so an old answer about the column's type may not
    // stick to the connection.
    QCOMPARE(write(37.5), 37.5);
    officeStart.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
}

void TstDum::failingStepLeavesTheDatabaseAsItWas()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    std::unique_ptr<Connection> c(ScratchDatabases::open(places.location(QStringLiteral("fail"))));
    makeVersionOneDatabase(*c);
    if (QTest::currentTestFailed())
        return;
    addVersionOneRows(*c);
    // Step 7 inserts list 12 half-way through its work.
    if (backend == Backend::SQLite) {
        c->execute(QStringLiteral("CREATE TRIGGER tst_block BEFORE INSERT ON tblLookupDataTable "
                                  "WHEN NEW.TableNumber = 12 BEGIN "
                                  "SELECT RAISE(ABORT, 'provoked failure'); END"));
    } else {
        c->execute(QStringLiteral("CREATE FUNCTION tst_block() RETURNS trigger AS $$ BEGIN "
                                  "IF NEW.tablenumber = 12 THEN "
                                  "RAISE EXCEPTION 'provoked failure'; END IF; "
                                  "RETURN NEW; END $$ LANGUAGE plpgsql"));
        c->execute(QStringLiteral("CREATE TRIGGER tst_block BEFORE INSERT ON tblLookupDataTable "
                                  "FOR EACH ROW EXECUTE FUNCTION tst_block()"));
    }

    ScopedMessageScript script;
    DUM dum;
    dum.setDBCnn(c.get());
    dum.CheckDatabaseVersion();
    QCOMPARE(script->shown().size(), 1);
    const QString text = script->lastText();
    // The text between the error number and the support lines comes from the database and differs
    // between the two back ends. The test therefore checks the start, the end and the provoked
    // words, not the whole message.
    QVERIFY2(
        text.startsWith(upgradeError(7) + QString::number(vberr::SqlError) + QStringLiteral(" - ")),
        qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("provoked failure")), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\n\n") + DUM::supportContactText()));
    QCOMPARE(script->shown().first().style, int(vbOKOnly));

    // Steps 1 to 6 are done; nothing of step 7 is left.
    QCOMPARE(version(*c), 7);
    QVERIFY(c->tableExists(QStringLiteral("tblPlanner")));
    // Each of these checks looks for one thing step 7 brings: new columns in two tables, a new
    // table, the lists above number 7 and the reset leaving date. If one of them stayed behind,
    // the step was not rolled back as a whole.
    QVERIFY(!c->columns(QStringLiteral("tblTrackerUserInfo"))
                 .contains(QStringLiteral("UserDate1"), Qt::CaseInsensitive));
    QVERIFY(!c->columns(QStringLiteral("tblContacts"))
                 .contains(QStringLiteral("ReferenceContact"), Qt::CaseInsensitive));
    QVERIFY(!c->tableExists(QStringLiteral("tblNotes")));
    QCOMPARE(
        countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblLookupTable WHERE TableNumber > 7")),
        0);
    QCOMPARE(c->scalar(QStringLiteral("SELECT UserEndDate FROM tblUsers WHERE UserID = ?"), {guidA})
                 .toString(),
             QStringLiteral("730"));

    // Mended, the next check goes on from step 7.
    c->execute(
        QStringLiteral("DROP TRIGGER tst_block")
        + (backend == Backend::PostgreSQL ? QStringLiteral(" ON tblLookupDataTable") : QString()));
    script->clear();
    // The same maker goes on with the same connection, so the failure must not have left it in an
    // open or broken transaction. The final schema must equal that of an upgrade without any
    // failure.
    dum.CheckDatabaseVersion();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(version(*c), 14);
    QCOMPARE(schemaSnapshot(*c), expectedSnapshot(backend));
    QCOMPARE(c->scalar(QStringLiteral("SELECT UserEndDate FROM tblUsers WHERE UserID = ?"), {guidA})
                 .toString(),
             QStringLiteral("0"));
}

void TstDum::unreadableOldSwipeStopsStepOne()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    std::unique_ptr<Connection> c(ScratchDatabases::open(places.location(QStringLiteral("swipe"))));
    makeVersionOneDatabase(*c);
    if (QTest::currentTestFailed())
        return;
    addVersionOneRows(*c);
    // A text that no date format fits. It sits in a row of its own beside the good ones, so the
    // step meets readable swipes as well as this one.
    c->execute(QStringLiteral("INSERT INTO tblRoster (UserID, Swipe1) VALUES (?, 'yesterday')"),
               {guidA});

    ScopedMessageScript script;
    DUM dum;
    dum.setDBCnn(c.get());
    dum.CheckDatabaseVersion();
    // A failure in converting the rows has a wording of its own and does not use upgradeError. It
    // names the slot, the member and the text found, which is what someone needs to find the row
    // and correct it.
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("An error occured while performing Data Upgrade 1\n\n"
                                        "Error Information : '13 - Swipe1 of a roster row of staff "
                                        "member %1 holds 'yesterday', which is not a date and "
                                        "time'\n\n")
                             .arg(guidA)
                         + DUM::supportContactText()});
    QCOMPARE(version(*c), 1);
    // The query works only while the old Swipe1 column exists, so it also proves that the layout
    // was not changed. Two rows have a value there: Bob's and the one with 'yesterday'. Anne's
    // other row never had one.
    QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblRoster WHERE Swipe1 IS NOT NULL")),
             2);
    QVERIFY(c->tableExists(QStringLiteral("tblHoliday")));
}

void TstDum::versionThatCannotBeReadLosesNothing()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    ScopedMessageScript script;
    DUM dum;
    QVERIFY(dum.CreateStaffDatabase(places.location(QStringLiteral("unknown"))));
    Connection &c = *dum.DBCnn();
    const QString otherCompany = QStringLiteral("{E0000000-0000-0000-0000-000000000001}");
    // This and the next statements plant values that the steps would set in an old database: a
    // leaving date, a department's company and room code, and a bank id. If the steps run blindly
    // because the version is unknown, these are what would be lost.
    c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserEndDate) VALUES (?, '730')"),
              {guidA});
    c.execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName) VALUES (?, 'Other')"),
              {otherCompany});
    c.execute(QStringLiteral("UPDATE tblDepartment SET CompanyID = ?, TndRoomcode = 42"),
              {otherCompany});
    // Gives the user a tracker record, which the next line then ties to a bank id without a row in
    // tblBank.
    dum.AddTrackerInfoForUsers();
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET BankID = 'MY-BANK'"));
    c.execute(QStringLiteral("DELETE FROM tblParameters"));
    const QString before = schemaSnapshot(c);
    const QStringList lists = lookupLists(c);

    dum.CheckDatabaseVersion();
    // The reader of the message is told that the version was unreadable, under step 0. The check
    // still goes on: the next line expects it to have put back a parameters row with version 14.
    QCOMPARE(script->texts(),
             QStringList{upgradeError(0)
                         + QStringLiteral("3021 - tblParameters holds no row, so the database "
                                          "version cannot be read\n\n")
                         + DUM::supportContactText()});
    QCOMPARE(version(c), 14);
    QCOMPARE(schemaSnapshot(c), before);
    QCOMPARE(lookupLists(c), lists);
    // In versionOneIsUpgradedWithEveryRow a leaving date of 730 becomes 0. Here it must stay,
    // since the database is not known to be an old one.
    QCOMPARE(c.scalar(QStringLiteral("SELECT UserEndDate FROM tblUsers")).toString(),
             QStringLiteral("730"));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblCompany")), 2);
    {
        // The block ends the query before the tables are dropped below. SQLite refuses to drop a
        // table while a SELECT is still being read on the same connection.
        QSqlQuery q = c.query(QStringLiteral("SELECT CompanyID, TndRoomcode FROM tblDepartment"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), otherCompany);
        QCOMPARE(q.value(1).toInt(), 42);
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT BankID FROM tblTrackerUserInfo")).toString(),
             QStringLiteral("MY-BANK"));
    // MY-BANK was set by hand and has no bank row. The check must neither replace the id nor make
    // a row for it.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblBank")), 0);

    // Without the parameters table it is no staff database: nothing is made.
    c.execute(QStringLiteral("DROP TABLE tblParameters"));
    const QString withoutParameters = schemaSnapshot(c);
    script->clear();
    dum.CheckDatabaseVersion();
    // A missing table is treated differently from an empty one: the check reports it and stops,
    // and the schema must be the same afterwards. Otherwise any database opened by mistake would
    // be filled with staff tables.
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(upgradeError(0)));
    QVERIFY(script->lastText().contains(QLatin1String("has no table tblParameters")));
    QCOMPARE(schemaSnapshot(c), withoutParameters);
}

void TstDum::textFlagsAndCardIdentifiers()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    ScopedMessageScript script;
    DUM dum;
    QVERIFY(dum.CreateStaffDatabase(places.location(QStringLiteral("values"))));
    Connection &c = *dum.DBCnn();
    const QString insert = QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, "
                                          "UserCardIdentifier, UserDeleted) VALUES (?,?,?,?)");
    c.execute(insert,
              {guidA, QStringLiteral("bob"), QStringLiteral("000123"), db::boolValue(true)});
    c.execute(insert,
              {guidB, QStringLiteral("Alice"), QStringLiteral("ABC"), db::boolValue(false)});
    // The second row with guidB is accepted, so UserID is not unique in this table. The lookup by
    // the small-letter id below therefore expects 2.
    c.execute(insert, {guidB, QStringLiteral("Carl"), QStringLiteral("X"), 0});

    // Names sort without regard to case. By character codes the order would be Alice, Carl, bob,
    // as capitals come before small letters.
    QCOMPARE(column0(c.query(QStringLiteral("SELECT UserRealName FROM tblUsers "
                                            "ORDER BY UserRealName"))),
             (QStringList{QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("Carl")}));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserRealName = ?"),
                     {QStringLiteral("BOB")}),
             1);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserID = ?"),
                     {guidB.toLower()}),
             2);

    QSqlQuery q = c.query(QStringLiteral("SELECT UserCardIdentifier, UserDeleted FROM tblUsers "
                                         "WHERE UserCardIdentifier = ?"),
                          {QStringLiteral("000123")});
    QVERIFY(q.next());
    // The type is checked as well as the text: a card identifier turned into a number would lose
    // its leading zeros and read 123.
    QCOMPARE(q.value(0).metaType().id(), QMetaType::QString);
    QCOMPARE(q.value(0).toString(), QStringLiteral("000123"));
    // True is stored as -1, not 1, so SQL that compares the flag with 1 would miss this row.
    // readBool must accept the stored form.
    QCOMPARE(q.value(1).toInt(), -1);
    QVERIFY(db::readBool(q.value(1)));

    // Identifiers accept Null; the required columns refuse it.
    c.execute(QStringLiteral("INSERT INTO tblUsers (UserRealName) VALUES ('no key yet')"));
    QCOMPARE(raised([&] {
                 c.execute(QStringLiteral("INSERT INTO tblNotes (NoteID) VALUES (?)"), {guidA});
             }).number(),
             vberr::SqlError);
    QCOMPARE(raised([&] {
                 c.execute(
                     QStringLiteral("INSERT INTO tblDepartment (DepartmentName) VALUES ('x')"));
             }).number(),
             vberr::SqlError);
    QCOMPARE(script->texts(), QStringList());
}

void TstDum::trackerTablesAddedLater()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    const QString where = places.location(QStringLiteral("core"));
    ScopedMessageScript script;
    {
        DUM dum;
        // The second argument leaves out the tracker's tables, lists and view. The version is 14
        // all the same, so the version check will not add them later; AddRotavoTablestoDB has to.
        QVERIFY(dum.CreateStaffDatabase(where, false));
        Connection &c = *dum.DBCnn();
        QCOMPARE(version(c), 14);
        QVERIFY(!c.tableExists(QStringLiteral("tblLookupTable")));
        QVERIFY(!c.tableExists(QStringLiteral("tblQualifications")));
        QVERIFY(c.views().isEmpty());
        QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblCompany")), 1);
        // Two members with a leaving date exist before the tracker tables do. Both must be given a
        // tracker record and a bank, and the date 5 must stay.
        for (const QString &user : {guidA, guidB}) {
            c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserEndDate) VALUES (?, '5')"),
                      {user});
        }
    }
    QCOMPARE(script->texts(), QStringList());

    // A new maker without a connection opens the database itself.
    DUM dum;
    dum.AddRotavoTablestoDB(where);
    QVERIFY(dum.DBCnn());
    Connection &c = *dum.DBCnn();
    QCOMPARE(schemaSnapshot(c), expectedSnapshot(backend));
    QCOMPARE(lookupLists(c), dataLines(QStringLiteral("lookup-lists.txt")));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblTrackerUserInfo")), 2);
    // Counts tracker records whose bank row exists. Together with the count of 2 in tblBank
    // further down, it shows that each member has a bank of his own.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblBank, tblTrackerUserInfo "
                                       "WHERE tblBank.BankID = tblTrackerUserInfo.BankID")),
             2);
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT tblDepartment.CompanyID FROM tblDepartment")).toString(),
        c.scalar(QStringLiteral("SELECT CompanyID FROM tblCompany")).toString());
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserEndDate = '5'")),
             2);

    // Adding them again makes nothing twice and loses nothing.
    c.execute(QStringLiteral("INSERT INTO tblAbsences (UserID, AbsentCode) VALUES (?, 1)"),
              {guidA});
    const QString before = schemaSnapshot(c);
    // This maker already has its connection from the first call. The counts below must be what
    // they were: a repeated run may add no second tracker record, bank, department or swipe
    // status.
    dum.AddRotavoTablestoDB(QString());
    QCOMPARE(schemaSnapshot(c), before);
    QCOMPARE(lookupLists(c), dataLines(QStringLiteral("lookup-lists.txt")));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblTrackerUserInfo")), 2);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblBank")), 2);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblAbsences")), 1);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblDepartment")), 1);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblSwipeStatus")), 4);
    QCOMPARE(script->texts(), QStringList());
}

void TstDum::existingDatabaseIsReplacedOnlyWhenAsked()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    const QString where = places.location(QStringLiteral("existing"));
    ScopedMessageScript script;
    {
        DUM dum;
        QVERIFY(dum.CreateStaffDatabase(where));
        dum.DBCnn()->execute(QStringLiteral("INSERT INTO tblUsers (UserID) VALUES (?)"), {guidA});
    }
    DUM dum;
    // Refusing is an answer, not an error: the call returns false, shows no message and leaves the
    // maker without a connection. The block below then counts the old row through a connection of
    // its own, which is closed again before the database is replaced.
    QVERIFY(!dum.CreateStaffDatabase(where));
    QVERIFY(!dum.DBCnn());
    {
        std::unique_ptr<Connection> c(ScratchDatabases::open(where));
        QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), 1);
    }
    // The third argument allows the replacement. The member inserted before must be gone, which
    // shows that the database was made new and not merely brought up to date.
    QVERIFY(dum.CreateStaffDatabase(where, true, true));
    QCOMPARE(countOf(*dum.DBCnn(), QStringLiteral("SELECT COUNT(*) FROM tblUsers")), 0);
    QCOMPARE(schemaSnapshot(*dum.DBCnn()), expectedSnapshot(backend));
    QCOMPARE(script->texts(), QStringList());

    if (backend == Backend::SQLite) {
        // A file that is no database at all is kept unless it may be replaced,
        // and nothing is left beside it.
        const QString junk = QFileInfo(where).dir().filePath(QStringLiteral("junk.mdb"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        // Being unreadable does not make a file free to overwrite. Its bytes are compared
        // afterwards, so not even a header may have been written into it.
        QVERIFY(!dum.CreateStaffDatabase(junk));
        QFile check(junk);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("not a database"));
        check.close();
        QVERIFY(dum.CreateStaffDatabase(junk, false, true));
        QCOMPARE(version(*dum.DBCnn()), 14);
        // Hidden files are listed too, as a leftover work file might be one. The check looks for
        // the ending .new in the folder that both the staff database and the junk file were made
        // in.
        const QStringList left = QFileInfo(where).dir().entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : left)
            QVERIFY2(!name.endsWith(QLatin1String(".new")), qPrintable(name));
    }
}

void TstDum::newEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.mdb"));
    DUM dum;
    QVERIFY(dum.CreateNewAccessDatabase(path));
    QCOMPARE(dum.DBCnnString(), db::ConnectionString::forFile(path));
    {
        // The published string must really open the file, and the file must hold no tables: this
        // call makes an empty database, not a staff one. The block closes the connection before
        // the file is replaced below.
        std::unique_ptr<Connection> c(Connection::open(dum.DBCnnString()));
        QCOMPARE(c->tables(), QStringList());
    }
    // Cleared first, so that the refused call can be seen to leave the string alone and not
    // publish a path it did not create.
    dum.setDBCnnString(QString());
    QVERIFY(!dum.CreateNewAccessDatabase(path));
    QCOMPARE(dum.DBCnnString(), QString());
    QVERIFY(dum.CreateNewAccessDatabase(path, true));
    // A folder that does not exist raises an error, whereas an existing file just gives false.
    // Callers have to handle both.
    QCOMPARE(raised([&] {
                 dum.CreateNewAccessDatabase(dir.filePath(QStringLiteral("no/such.mdb")));
             }).number(),
             vberr::PathNotFound);
}

void TstDum::makeSQLTableAndAddFieldToTable()
{
    QTemporaryDir dir;
    std::unique_ptr<Connection> c(
        Connection::createSqliteFile(dir.filePath(QStringLiteral("tables.mdb"))));
    ScopedMessageScript script;
    DUM dum;
    // With no connection set the call raises error 91 and does not return false, so a forgotten
    // setDBCnn cannot pass for a table that was refused.
    QCOMPARE(raised([&] {
                 dum.MakeSQLTable(QStringLiteral("tblX"), {QStringLiteral("A int")});
             }).number(),
             91);
    dum.setDBCnn(c.get());
    // Makes the table with ID as its key under the index name XIndex. The row added next is the
    // witness for the failing calls below: it must still be counted after each of them.
    QVERIFY(dum.MakeSQLTable(QStringLiteral("tblX"),
                             {QStringLiteral("ID uniqueidentifier"), QStringLiteral("A int")}, true,
                             QStringLiteral("ID"), QStringLiteral("XIndex")));
    c->execute(QStringLiteral("INSERT INTO tblX (ID, A) VALUES ('k', 1)"));

    // An unreadable field string never costs the table its rows.
    const QStringList broken{QStringLiteral("A int"), QStringLiteral("B nvarchar")};
    // Dropping first is the default, and with it a bad field string raises the error. With false,
    // as in the next call, the same fault is shown as a message and the result is false.
    QCOMPARE(raised([&] { dum.MakeSQLTable(QStringLiteral("tblX"), broken); }).number(),
             vberr::InvalidProcedureCall);
    QVERIFY(!dum.MakeSQLTable(QStringLiteral("tblX"), broken, false));
    // The details give the statement as far as it had been built. It stops after "A integer,", the
    // translated form of "A int", which points to the second field as the one at fault.
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("Whilst creating the table 'tblX', the following error "
                                        "occurred.\n\n5 - The field string 'B nvarchar' gives no "
                                        "text length\n\nDetails:create table tblX (A integer,")});
    // An empty field list is refused even though dropping first is the default here. The count
    // below shows that the refusal came before the drop.
    QVERIFY(!dum.MakeSQLTable(QStringLiteral("tblX"), {}));
    QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblX")), 1);
    // Without dropping first, an existing table is not made again.
    QVERIFY(!dum.MakeSQLTable(QStringLiteral("tblX"), {QStringLiteral("A int")}, false));
    QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblX")), 1);

    dum.AddFieldToTable(QStringLiteral("tblX"), QStringLiteral("Note"),
                        QStringLiteral("nvarchar(32)"));
    QCOMPARE(c->columns(QStringLiteral("tblX")),
             (QStringList{QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("Note")}));
    QCOMPARE(raised([&] {
                 dum.AddFieldToTable(QStringLiteral("tblX"), QStringLiteral("Note"),
                                     QStringLiteral("int"));
             }).number(),
             vberr::SqlError);
    // The table name goes into the statement as text, so a name that is not a plain identifier is
    // refused before anything runs. The error differs from that of a field that already exists,
    // which comes from the database.
    QCOMPARE(raised([&] {
                 dum.AddFieldToTable(QStringLiteral("tblX; DROP TABLE tblX"), QStringLiteral("B"),
                                     QStringLiteral("int"));
             }).number(),
             vberr::InvalidProcedureCall);

    // Dropping first is the caller's explicit wish.
    QVERIFY(dum.MakeSQLTable(QStringLiteral("tblX"), {QStringLiteral("A int")}));
    QCOMPARE(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM tblX")), 0);
    // Taking the connection away from the maker must not close it, as it belongs to the test.
    dum.setDBCnn(nullptr);
    QVERIFY(c->isOpen());
}

void TstDum::lateBoundThroughItsProgId()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.mdb"));
    ScopedMessageScript script;
    std::unique_ptr<QObject> maker(CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
    // Arguments left out of a late-bound call take their defaults, so the path alone makes a full
    // staff database.
    QVERIFY(CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"), CallType::Method, {path})
                .toBool());
    // The connection is handed out as a plain object and still belongs to the first maker, which
    // must therefore live as long as it is used. The checker is declared later and destroyed
    // first.
    QObject *connection =
        CallByName(maker.get(), QStringLiteral("DBCnn"), CallType::Get).value<QObject *>();
    QVERIFY(qobject_cast<Connection *>(connection));

    std::unique_ptr<QObject> checker(CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
    CallByName(checker.get(), QStringLiteral("DBCnn"), CallType::Set,
               {QVariant::fromValue(connection)});
    auto *c = qobject_cast<Connection *>(connection);
    // Steps 11 to 13 now run on tables that already have their final form. They must get through
    // without a message and end at version 14.
    c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 11"));
    CallByName(checker.get(), QStringLiteral("CheckDatabaseVersion"), CallType::Method);
    QCOMPARE(version(*c), 14);
    // The field list travels as a single argument, a string list inside the argument list, and
    // must reach the method as a list and not be spread over its parameters.
    QVERIFY(CallByName(checker.get(), QStringLiteral("MakeSQLTable"), CallType::Method,
                       {QStringLiteral("tblLate"), QStringList{QStringLiteral("A int")}})
                .toBool());
    QVERIFY(c->tableExists(QStringLiteral("tblLate")));
    QCOMPARE(script->texts(), QStringList());
}

QELM_TEST_GUILESS_MAIN(TstDum)
#include "tst_dum.moc"
