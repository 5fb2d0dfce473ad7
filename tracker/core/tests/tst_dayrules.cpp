/*
 * Checks the day rules of modGeneral: small date and time helpers, and GetDayState, which turns a
 * pair of swipes into a state from 1 to 6. The states are 1 absent, 2 overtime, 3 overworked, 4
 * underworked, 5 swipe error and 6 attended. GetDayState reads contracts, tracker records and
 * overtime through clsData::shared(), so the tests share the database opened in initTestCase(). A
 * test that closes or swaps that database has to put it back before it ends, or the following ones
 * fail. Preferences are cleared before each test, but database rows stay.
 */
#include "fixture.h"

#include "datehelpers.h"
#include "daystate.h"
#include "rtvpreferences.h"

#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
namespace mg = qelm::modGeneral;

class TestDayRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void dayNames();
    void hour12_data();
    void hour12();
    void dateFromDateTime();
    void minutesBetween();
    void splitHours_data();
    void splitHours();
    void daysInMonth();

    void classify_data();
    void classify();
    void dayState_data();
    void dayState();
    void dayStateFailures();
    void dayStateWithoutDailyHours_data();
    void dayStateWithoutDailyHours();
    void dayStateByTheContractOfTheDay();
    void dayStateColors();

private:
    // Holds staff.mdb and one further database for each data row of dayStateWithoutDailyHours.
    QTemporaryDir m_dir;
};

// Qt Test runs this once before the first test. dayStateFailures and dayStateWithoutDailyHours
// also call it themselves, to bring back the staff database and its overtime rows.
void TestDayRules::initTestCase()
{
    fixture::open(m_dir.filePath(QStringLiteral("staff.mdb")));
    RtvConnection *c = clsData::shared().RtvDataConnection();
    // Overtime on 10/01/2024 (day 16080): "60 Minutes Per Day", one hour; on
    // 11/01/2024: 90 minutes for the period. The amount is minutes either way.
    db::Connection &db = *c->connection();
    // After the staff member come the day number, the minutes, the kind of amount (1 per day, 2
    // for the period) and the deleted flag.
    fixture::addOvertime(db, fixture::Mary, 16080, 60, 1, 0);
    fixture::addOvertime(db, fixture::Mary, 16081, 90, 2, 0);
    // A deleted allowance counts for nothing.
    fixture::addOvertime(db, fixture::Mary, 16082, 5, 1, -1);
}

void TestDayRules::cleanupTestCase()
{
    clsData::shared().RtvDataConnection()->close();
}

// dayStateFailures widens a tolerance and dayStateColors changes a colour. Without this, such
// values would carry over into the next test and shift its results.
void TestDayRules::init()
{
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
}

// The second argument picks the form: 1 the full name, 2 three letters, 3 the shortest. Another
// number gives an empty string, not an error.
void TestDayRules::dayNames()
{
    const QDate sunday(2024, 1, 7);
    QCOMPARE(mg::GetDayName(sunday, 1), QStringLiteral("Sunday"));
    QCOMPARE(mg::GetDayName(sunday, 2), QStringLiteral("Sun"));
    QCOMPARE(mg::GetDayName(sunday, 3), QStringLiteral("Su"));
    QCOMPARE(mg::GetDayName(sunday, 4), QString());
    // The shortest names differ in length, because Tuesday and Thursday, like Saturday and Sunday,
    // share a first letter. The list starts on Monday, one day after the Sunday above, hence d -
    // 1.
    const QStringList shortest = {"M", "Tu", "W", "Th", "F", "Sa"};
    for (int d = 1; d <= 6; ++d)
        QCOMPARE(mg::GetDayName(sunday.addDays(d), 3), shortest.at(d - 1));
    QCOMPARE(mg::GetDayName(sunday.addDays(3), 1), QStringLiteral("Wednesday"));
}

// Hours after 12 lose 12, so 14:05 gives 2, and the leading zero of 09 goes. Noon stays 12, but
// the hour after midnight is 0 and not 12.
void TestDayRules::hour12_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("hour");
    QTest::newRow("14:05") << "14:05"
                           << "2";
    QTest::newRow("09:30") << "09:30"
                           << "9";
    QTest::newRow("12:00") << "12:00"
                           << "12";
    QTest::newRow("00:15") << "00:15"
                           << "0";
    QTest::newRow("23:59:00") << "23:59:00"
                              << "11";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDayRules::hour12()
{
    QFETCH(QString, time);
    QFETCH(QString, hour);
    QCOMPARE(mg::GetHour12(time), hour);
}

// The part before the space is taken and, if it reads as a date, written as dd/mm/yyyy. Slashed
// dates are day first: 5/3/2024 and 2024-03-05 are both the 5th of March.
void TestDayRules::dateFromDateTime()
{
    QCOMPARE(mg::GetDateFromDateTime(QStringLiteral("5/3/2024 08:00:00")),
             QStringLiteral("05/03/2024"));
    QCOMPARE(mg::GetDateFromDateTime(QStringLiteral("2024-03-05 08:00:00")),
             QStringLiteral("05/03/2024"));
    // A first part that is no date comes back unchanged, while text without a space is an error.
    QCOMPARE(mg::GetDateFromDateTime(QStringLiteral("soon 08:00")), QStringLiteral("soon"));
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetDateFromDateTime(QStringLiteral("05/03/2024")));
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetHour12(QStringLiteral("8:30")));
}

// The result is signed, so swapping the times gives -570 for 570. An empty time on either side
// gives 0, which a caller cannot tell from two equal times.
void TestDayRules::minutesBetween()
{
    QCOMPARE(mg::GetMinutesBetween(QStringLiteral("08:00"), QStringLiteral("17:30")), 570);
    QCOMPARE(mg::GetMinutesBetween(QStringLiteral("17:30"), QStringLiteral("08:00")), -570);
    QCOMPARE(mg::GetMinutesBetween(QString(), QStringLiteral("08:00")), 0);
    QCOMPARE(mg::GetMinutesBetween(QStringLiteral("08:00"), QString()), 0);
    // Seconds are cut: minute boundaries crossed.
    QCOMPARE(mg::GetMinutesBetween(QStringLiteral("10/01/2024 08:00:59"),
                                   QStringLiteral("10/01/2024 08:01:00")),
             1);
    // With dates, a night shift counts across midnight: 2 hours before it and 6 after make 480
    // minutes.
    QCOMPARE(mg::GetMinutesBetween(QStringLiteral("10/01/2024 22:00:00"),
                                   QStringLiteral("11/01/2024 06:00:00")),
             480);
    QVERIFY_THROWS_EXCEPTION(
        VbError, mg::GetMinutesBetween(QStringLiteral("later"), QStringLiteral("08:00")));
}

// The minutes are the fraction times 60, so 7.25 gives 15, and they carry no sign: -1.25 becomes
// -1 and 15. A value of -99 marks the rows where the minutes argument is not written at all.
void TestDayRules::splitHours_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("minutes");
    QTest::newRow("7.25") << 7.25 << 7 << 15;
    QTest::newRow("7.5") << 7.5 << 7 << 30;
    QTest::newRow("10.75") << 10.75 << 10 << 45;
    QTest::newRow("8 keeps minutes") << 8.0 << 8 << -99;
    QTest::newRow("-1.25") << -1.25 << -1 << 15;
    // 7.999 hours are 7 hours and 59.94 minutes, which count as 8 full hours. The minutes then
    // stay untouched, as with 8.0.
    QTest::newRow("7.999 rounds to 8") << 7.999 << 8 << -99;
}

void TestDayRules::splitHours()
{
    QFETCH(double, hours);
    QFETCH(int, whole);
    QFETCH(int, minutes);
    qint32 h = 0;
    // For whole hours the function leaves this argument as it was, so a caller has to set it
    // before the call. -99 is a value no split can produce, which makes an untouched argument
    // visible.
    qint32 m = -99;
    mg::SplitHoursAndMinutes(hours, h, m);
    QCOMPARE(h, whole);
    QCOMPARE(m, minutes);
}

void TestDayRules::daysInMonth()
{
    QCOMPARE(mg::GetDaysInMonth(2, 2023), qint16(28));
    QCOMPARE(mg::GetDaysInMonth(2, 2024), qint16(29));
    // 1900 divides by 4 but is no leap year, because a century needs to divide by 400.
    QCOMPARE(mg::GetDaysInMonth(2, 1900), qint16(28));
    QCOMPARE(mg::GetDaysInMonth(12, 2023), qint16(31));
    QCOMPARE(mg::GetDaysInMonth(4, 2023), qint16(30));
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetDaysInMonth(13, 2023));
    {
        // Without a year the functions take the current one, so the clock is fixed in 2023, when
        // February has 28 days. The inner block ends this clock before the next one is set.
        ScopedClock clock(QDateTime(QDate(2023, 6, 1), QTime(12, 0)));
        QCOMPARE(mg::GetDaysInMonth(2), qint16(28));
        QCOMPARE(mg::GetDaysInMonthByName(QStringLiteral("February")), qint16(28));
        QCOMPARE(mg::GetDaysInMonthByName(QStringLiteral("December")), qint16(31));
        // Month names are compared with their case, and an unknown name gives 0 where an unknown
        // month number throws.
        QCOMPARE(mg::GetDaysInMonthByName(QStringLiteral("february")), qint16(0));
    }
    // The same calls in a leap year must give 29, so the year comes from the clock each time.
    ScopedClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    QCOMPARE(mg::GetDaysInMonth(2), qint16(29));
    QCOMPARE(mg::GetDaysInMonthByName(QStringLiteral("February")), qint16(29));
}

// All values are hours, with a tolerance of 10 minutes (0.1667) on each side. 8.15 is 9 minutes
// over and still attended.
void TestDayRules::classify_data()
{
    QTest::addColumn<double>("worked");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("allowance");
    QTest::addColumn<int>("state");
    const double e = 8;
    QTest::newRow("exact") << 8.0 << e << 0.0 << 6;
    QTest::newRow("inside above") << 8.15 << e << 0.0 << 6;
    // The edge of the band is already outside: 8.1667 is 10 minutes over the 8 expected hours and
    // counts as overworked, just as 7.8333 below counts as underworked.
    QTest::newRow("tolerance above") << 8.1667 << e << 0.0 << 3;
    QTest::newRow("inside below") << 7.85 << e << 0.0 << 6;
    QTest::newRow("tolerance below") << 7.8333 << e << 0.0 << 4;
    QTest::newRow("within allowance") << 8.5 << e << 1.0 << 2;
    // The end of the allowance is included: 8 expected hours and 1 allowed make 9.0 overtime.
    QTest::newRow("at allowance") << 9.0 << e << 1.0 << 2;
    // One minute past the allowance is overworked. The tolerance is not added on top of the
    // allowance.
    QTest::newRow("beyond allowance") << 9.0167 << e << 1.0 << 3;
    QTest::newRow("7.5 contract") << 7.5 << 7.5 << 0.0 << 6;
}

void TestDayRules::classify()
{
    QFETCH(double, worked);
    QFETCH(double, expected);
    QFETCH(double, allowance);
    QFETCH(int, state);
    // The tolerance is passed in hours, so the 10 minutes are divided by 60.
    QCOMPARE(mg::classifyDay(worked, expected, 10.0 / 60, allowance), state);
}

// Mary is expected to work 8 hours a day, and the default tolerance of 10 minutes applies. An end
// at 16:09 is therefore attended and 16:10 overworked; 15:51 is attended and 15:50 underworked.
void TestDayRules::dayState_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("state");
    const QString mary = fixture::Mary;
    const QString day = QStringLiteral("09/01/2024 ");
    QTest::newRow("absent") << ""
                            << "" << mary << 1;
    QTest::newRow("no out") << day + "08:00:00"
                            << "" << mary << 5;
    // A row of dashes in place of a time counts as a missing swipe.
    QTest::newRow("placeholder out") << day + "08:00:00"
                                     << "-------" << mary << 5;
    QTest::newRow("no in") << "" << day + "16:00:00" << mary << 5;
    QTest::newRow("8 hours") << day + "08:00:00" << day + "16:00:00" << mary << 6;
    QTest::newRow("16:09") << day + "08:00:00" << day + "16:09:00" << mary << 6;
    QTest::newRow("16:10") << day + "08:00:00" << day + "16:10:00" << mary << 3;
    QTest::newRow("15:51") << day + "08:00:00" << day + "15:51:00" << mary << 6;
    QTest::newRow("15:50") << day + "08:00:00" << day + "15:50:00" << mary << 4;
    const QString ot = QStringLiteral("10/01/2024 ");
    // This day allows 60 minutes of overtime, so 16:30 and 17:00 are both within it, while 17:01
    // goes past it.
    QTest::newRow("overtime 16:30") << ot + "08:00:00" << ot + "16:30:00" << mary << 2;
    QTest::newRow("overtime 17:00") << ot + "08:00:00" << ot + "17:00:00" << mary << 2;
    QTest::newRow("overtime 17:01") << ot + "08:00:00" << ot + "17:01:00" << mary << 3;
    const QString ot90 = QStringLiteral("11/01/2024 ");
    // 8 hours and the 90 minutes of this day end at 17:30, which is still overtime.
    QTest::newRow("90 minutes 17:30") << ot90 + "08:00:00" << ot90 + "17:30:00" << mary << 2;
    QTest::newRow("90 minutes 17:31") << ot90 + "08:00:00" << ot90 + "17:31:00" << mary << 3;
    const QString deleted = QStringLiteral("12/01/2024 ");
    // Half an hour over would be state 2 if the deleted allowance counted. Without it the day is
    // overworked.
    QTest::newRow("deleted overtime") << deleted + "08:00:00" << deleted + "16:30:00" << mary << 3;
    // The expected hours come from the person's own contract, here 7.5. The 8-hour day below is 30
    // minutes over for this person, though it is an exact day for Mary.
    QTest::newRow("7.5 contract worked")
        << day + "09:00:00" << day + "16:30:00" << fixture::PartTimer << 6;
    QTest::newRow("7.5 contract short")
        << day + "09:00:00" << day + "16:20:00" << fixture::PartTimer << 4;
    QTest::newRow("7.5 contract 8 hours")
        << day + "09:00:00" << day + "17:00:00" << fixture::PartTimer << 3;
}

void TestDayRules::dayState()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, user);
    QFETCH(int, state);
    QCOMPARE(mg::GetDayState(in, out, user), state);
}

void TestDayRules::dayStateFailures()
{
    const QString in = QStringLiteral("09/01/2024 08:00:00");
    const QString out = QStringLiteral("09/01/2024 16:00:00");
    // No tracker row.
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetDayState(in, out, fixture::NoTracker));
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetDayState(QStringLiteral("then"), out, fixture::Mary));
    RtvConnection *c = clsData::shared().RtvDataConnection();
    // The tolerance setting widens the band.
    RtvPreferences::setAttendedStatusTolerance(QStringLiteral("30"));
    // 8 hours 25 minutes is 25 over, which the default of 10 would make overworked.
    QCOMPARE(mg::GetDayState(in, QStringLiteral("09/01/2024 16:25:00"), fixture::Mary), 6);
    // Missing swipes never touch the database.
    c->close();
    // With both swipes missing the answer is known without a contract, so a closed connection does
    // no harm. The next call has both swipes, needs the expected hours and fails.
    QCOMPARE(mg::GetDayState(QString(), QString(), fixture::Mary), 1);
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetDayState(in, out, fixture::Mary));
    // The tests that follow read through the same shared connection, so it has to be open again
    // with its overtime rows in place.
    fixture::open(m_dir.filePath(QStringLiteral("staff.mdb")));
    initTestCase();
}

// Six pairs of weekly hours and shifts are each tried in a contract row and in the tracker record.
// None of them gives daily hours: either the shifts are 0 or missing, or the hours are. The last
// column is how the log message writes the pair, with the word empty for both Null and empty text.
void TestDayRules::dayStateWithoutDailyHours_data()
{
    QTest::addColumn<bool>("row");
    QTest::addColumn<QVariant>("hours");
    QTest::addColumn<QVariant>("shifts");
    QTest::addColumn<QString>("named");
    for (const bool row : {true, false}) {
        const char *const where = row ? "contract row" : "tracker record";
        QTest::addRow("%s 0 over 0", where) << row << QVariant(0) << QVariant(0)
                                            << QStringLiteral("(0 hours over 0 shifts)");
        QTest::addRow("%s 37 over 0", where) << row << QVariant(37) << QVariant(0)
                                             << QStringLiteral("(37 hours over 0 shifts)");
        QTest::addRow("%s 40 over empty", where) << row << QVariant(40) << QVariant(QString())
                                                 << QStringLiteral("(40 hours over empty shifts)");
        QTest::addRow("%s 40 over Null", where)
            << row << QVariant(40) << QVariant(QMetaType::fromType<int>())
            << QStringLiteral("(40 hours over empty shifts)");
        QTest::addRow("%s Null over Null", where)
            << row << QVariant(QMetaType::fromType<int>()) << QVariant(QMetaType::fromType<int>())
            << QStringLiteral("(empty hours over empty shifts)");
        QTest::addRow("%s 0 over 5", where)
            << row << QVariant(0) << QVariant(5) << QStringLiteral("(0 hours over 5 shifts)");
    }
}

// Zed on a contract (a row from 01/01/2024 to 31/01/2024) or, where no row
// covers the day, a tracker record that gives no daily hours: a day with
// both swipes is attended whatever its length and overtime allowance, a
// missing swipe still a swipe error, no swipes absent; the contract is
// named once in the program log however many days are read. Mary's day on
// 40 over 5 is judged as before.
void TestDayRules::dayStateWithoutDailyHours()
{
    QFETCH(bool, row);
    QFETCH(QVariant, hours);
    QFETCH(QVariant, shifts);
    QFETCH(QString, named);
    // Each row on a database of its own: the log names a contract once a
    // run for each database.
    fixture::open(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".mdb"));
    RtvConnection *c = clsData::shared().RtvDataConnection();
    // Lines logged by earlier data rows would spoil the count of exactly one line below.
    QFile::remove(programLogPath());
    // Days 16071 to 16101 are 01/01/2024 to 31/01/2024.
    if (row) {
        // The contract covers both days used below, 09/01/2024 (16079) and 10/01/2024 (16080).
        c->execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                  "EndDate, WeeklyHours, WeeklyShifts, ShiftDeleted) "
                                  "VALUES ('Z1', ?, 16071, 16101, ?, ?, 0)"),
                   {fixture::Zed, hours, shifts});
    } else {
        // Zed gets no contract row in this case, so the tracker record is what judges the days.
        c->execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = ?, "
                                  "WeeklyShifts = ? WHERE UserID = ?"),
                   {hours, shifts, fixture::Zed});
    }
    // Allows 30 minutes on 10/01/2024. The 12-hour day below is attended all the same, since
    // without expected hours there is nothing to add an allowance to.
    fixture::addOvertime(*c->connection(), fixture::Zed, 16080, 30, 1, 0);
    const QString day = QStringLiteral("09/01/2024 ");
    const QString ot = QStringLiteral("10/01/2024 ");
    // Days of 20 minutes, 8, 12 and 16 hours all give 6. Only a missing swipe changes the state.
    const QList<std::tuple<QString, QString, int>> days{
        {day + "08:00:00", day + "16:00:00", 6}, {day + "08:00:00", day + "08:20:00", 6},
        {day + "06:00:00", day + "22:00:00", 6}, {ot + "08:00:00", ot + "20:00:00", 6},
        {day + "08:00:00", QString(), 5},        {QString(), day + "16:00:00", 5},
        {QString(), QString(), 1},
    };
    for (const auto &[in, out, state] : days)
        QCOMPARE(mg::GetDayState(in, out, fixture::Zed), state);
    // Seven hours against Mary's eight are still underworked, so the missing hours of one person
    // do not loosen the rule for another in the same database.
    QCOMPARE(mg::GetDayState(day + "08:00:00", day + "15:00:00", fixture::Mary), 4);

    const QStringList lines = test::programLogLines(QStringLiteral("DayState: "));
    // Seven days were read for Zed and one for Mary, yet there is one line: the contract is named
    // the first time and not again.
    QCOMPARE(lines.size(), 1);
    const QString which = row ? QStringLiteral("has a contract from 01/01/2024 to 31/01/2024")
                              : QStringLiteral("has a tracker record, which judges the days no "
                                               "contract covers,");
    QVERIFY2(lines.first().contains(QStringLiteral("DayState: staff member ") + fixture::Zed
                                    + QLatin1Char(' ') + which
                                    + QStringLiteral(" without weekly shifts or hours ") + named
                                    + QStringLiteral(": its days are judged without expected "
                                                     "hours, attended when both swipes are "
                                                     "there.")),
             qPrintable(lines.first()));
    // initTestCase() runs by itself only once, so each data row has to bring the staff database
    // back for what follows.
    fixture::open(m_dir.filePath(QStringLiteral("staff.mdb")));
    initTestCase();
}

// 40 hours a week until 14/01/2024 and 20 from 15/01/2024, the tracker
// record saying 20: an 8-hour day before the change and a 4-hour day after
// it both attended. A removed contract judges nothing; times alone are
// judged by the day given, else by the tracker record.
void TestDayRules::dayStateByTheContractOfTheDay()
{
    RtvConnection *c = clsData::shared().RtvDataConnection();
    const QString shift = QStringLiteral(
        "INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, WeeklyHours, "
        "WeeklyShifts, ShiftDeleted) VALUES (?, ?, ?, ?, ?, 5, ?)");
    // Days 16082 to 16086 are 12/01/2024 to 16/01/2024.
    c->execute(shift, {QStringLiteral("J1"), fixture::John1, 15000, 16084, 40, 0});
    // Takes over on day 16085, right after the first contract ends on 16084. 20 hours over 5
    // shifts make 4 a day, where the 40 before made 8.
    c->execute(shift, {QStringLiteral("J2"), fixture::John1, 16085, 17000, 20, 0});
    // Marked as deleted. If it counted, 10 hours over 5 shifts would expect 2 hours on 16/01/2024,
    // and the 4-hour day tested below would be overworked.
    c->execute(shift, {QStringLiteral("J3"), fixture::John1, 16086, 16086, 10, 1});
    c->execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = 20 WHERE UserID = ?"),
               {fixture::John1});
    // The optional third value is the day number for times that carry no date. With 16082 the 8
    // hours from 08:00 to 16:00 meet the 40-hour contract and are attended; without a day they
    // meet the tracker record's 20 hours a week and are overworked.
    const QList<std::tuple<QString, QString, std::optional<qint32>, int>> days{
        {QStringLiteral("12/01/2024 08:00:00"), QStringLiteral("12/01/2024 16:00:00"), {}, 6},
        {QStringLiteral("15/01/2024 08:00:00"), QStringLiteral("15/01/2024 12:00:00"), {}, 6},
        {QStringLiteral("16/01/2024 08:00:00"), QStringLiteral("16/01/2024 12:00:00"), {}, 6},
        {QStringLiteral("08:00"), QStringLiteral("16:00"), 16082, 6},
        {QStringLiteral("08:00"), QStringLiteral("16:00"), {}, 3},
    };
    for (const auto &[in, out, day, state] : days)
        QCOMPARE(mg::GetDayState(in, out, fixture::John1, day), state);
}

// Each state takes its colour from a preference, here the defaults, since init() has cleared the
// store. Numbers outside 1 to 6 give 0 and no error.
void TestDayRules::dayStateColors()
{
    QCOMPARE(mg::GetDayStateColor(6), 12582912);
    QCOMPARE(mg::GetDayStateColor(1), 65280);
    QCOMPARE(mg::GetDayStateColor(2), 33023);
    QCOMPARE(mg::GetDayStateColor(3), 65535);
    QCOMPARE(mg::GetDayStateColor(4), 255);
    QCOMPARE(mg::GetDayStateColor(5), 16711935);
    QCOMPARE(mg::GetDayStateColor(7), 0);
    QCOMPARE(mg::GetDayStateColor(0), 0);
    // The stored text is read up to the end of its leading number, so a remark after it does no
    // harm.
    RtvPreferences::setOkayColor(QStringLiteral("4210752 (grey)"));
    QCOMPARE(mg::GetDayStateColor(6), 4210752);
}

QELM_TEST_MAIN(TestDayRules)
#include "tst_dayrules.moc"
