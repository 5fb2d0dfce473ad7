// The time sheet's figures of a member's days: each day's hours as the
// sheet prints them, the week's expected, worked and difference lines at
// every number of decimal places, nights counted on the day they began, and
// the holiday year's allowance, use and remainder.

#include "holidayyear.h"
#include "timesheetweek.h"
#include "testmain.h"

#include "rtvpreferences.h"
#include "timesheetfigures.h"

#include <QTest>

using namespace qelm;

namespace timesheetfigures {

using fixture::dayNumber;
using timesheetweek::Friday;
using timesheetweek::Monday;

} // namespace timesheetfigures

class TstTimeSheetFigures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hoursText_data();
    void hoursText();
    void figuresOfAWeek();
    void totalIsTheRowsAsPrinted_data();
    void totalIsTheRowsAsPrinted();
    void nightsAreCountedOnTheDayTheyBegan();
    void holidayOfAWeekUsesItsWorkingDays();
    void holidays();
    void holidayYearHoldsTheLastDay();
    void holidayAllowanceOfTheYear();

private:
    std::unique_ptr<fixture::StaffDatabase> m_db;
    QString m_user = timesheetweek::Member;
};

void TstTimeSheetFigures::init()
{
    m_db = std::make_unique<fixture::StaffDatabase>();
    timesheetweek::fill(*m_db);
    m_db->openShared();
    RtvPreferences::setDecimalPlaces(QStringLiteral("2"));
}

void TstTimeSheetFigures::cleanup()
{
    m_db.reset();
}

void TstTimeSheetFigures::hoursText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter") << 7.25 << QStringLiteral("7 Hours 15 Mins");
    QTest::newRow("half") << 7.5 << QStringLiteral("7 Hours 30 Mins");
    QTest::newRow("whole") << 8.0 << QStringLiteral("8 Hours");
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("negative whole") << -3.0 << QString();
    QTest::newRow("negative fraction") << -2.5 << QStringLiteral("-2 Hours 30 Mins");
    QTest::newRow("minus zero") << -0.5 << QStringLiteral("0 Hours 30 Mins");
}

void TstTimeSheetFigures::hoursText()
{
    using namespace timesheetfigures;
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TimeSheetFigures::GetHoursText(value), text);
}

void TstTimeSheetFigures::figuresOfAWeek()
{
    using namespace timesheetfigures;
    const QStringList header = TimeSheetFigures::GetTimeSheetHeader(m_user);
    QCOMPARE(header, (QStringList{QStringLiteral("Acme Ltd"), QStringLiteral("Ann O'Neil"),
                                  QStringLiteral("Stores")}));
    const TimeSheetRows rows =
        TimeSheetFigures::GetTimeSheetRows(m_user, dayNumber(Monday), dayNumber(Friday));
    QCOMPARE(rows.dayCount, 3);
    QCOMPARE(rows.rows.at(0).EntryDate, QStringLiteral("06/03/2006"));
    QCOMPARE(rows.rows.at(0).HoursWorked, QStringLiteral("8 Hours 30 Mins"));
    QCOMPARE(rows.rows.at(1).TimeOut, QStringLiteral("16:15"));
    QCOMPARE(rows.rows.at(1).HoursWorked, QStringLiteral("7 Hours 15 Mins"));
    QCOMPARE(rows.rows.at(2).TimeOut, QStringLiteral("-------"));
    QCOMPARE(rows.rows.at(2).HoursWorked, QStringLiteral("Swipe Error"));
    QCOMPARE(rows.hours,
             (QStringList{QStringLiteral("8.5"), QStringLiteral("7.25"), QStringLiteral("0")}));
    QCOMPARE(rows.workedMinutes, qint64(15 * 60 + 45));
    const AttendanceFigures f = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(Monday), dayNumber(Friday), rows.hours, rows.days);
    QCOMPARE(f.hoursPerDay, 7.5);
    QCOMPARE(f.expected, QStringLiteral("Hours Expected : 22 Hours 30 Mins"));
    QCOMPARE(f.worked, QStringLiteral("Hours Worked : 15 Hours 45 Mins"));
    QCOMPARE(f.difference, QStringLiteral("Hours Difference : 6 Hours 45 Mins"));
    // Worked over what was expected, whole or not: the difference keeps its sign.
    const QList<std::pair<QStringList, QString>> over{
        {{QStringLiteral("12"), QStringLiteral("12.5")}, QStringLiteral("-2 Hours")},
        {{QStringLiteral("12"), QStringLiteral("11.5")}, QStringLiteral("-1 Hours")},
        {{QStringLiteral("12"), QStringLiteral("12")}, QStringLiteral("-1 Hours 30 Mins")},
        {{QStringLiteral("11"), QStringLiteral("12")}, QStringLiteral("-0 Hours 30 Mins")},
        {{QStringLiteral("11"), QStringLiteral("11.5")},
         QStringLiteral("No Attendance Data Available")}};
    for (const auto &[hours, difference] : over) {
        const AttendanceFigures o = TimeSheetFigures::GetAttendanceFigures(
            m_user, dayNumber(Monday), dayNumber(Friday), hours, rows.days);
        QCOMPARE(o.difference, QStringLiteral("Hours Difference : ") + difference);
    }

    // No contract in the range: no expected figure.
    const AttendanceFigures none = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(QDate(2005, 11, 1)), dayNumber(QDate(2005, 12, 1)), QStringList(),
        QList<int>());
    QCOMPARE(none.hoursPerDay, -1.0);
    QCOMPARE(none.expected, QStringLiteral("Hours Expected : No Attendance Data Available"));
    QCOMPARE(none.worked, QStringLiteral("Hours Worked : No Attendance Data Available"));
    QCOMPARE(none.difference, QStringLiteral("Hours Difference : No Attendance Data Available"));
    // Hours worked where nothing is expected differ from nothing: half an
    // hour, or a whole day, is no difference below nothing.
    for (const QString &hours : {QStringLiteral("0.5"), QStringLiteral("8")}) {
        const AttendanceFigures worked = TimeSheetFigures::GetAttendanceFigures(
            m_user, dayNumber(QDate(2005, 11, 1)), dayNumber(QDate(2005, 11, 1)), {hours},
            {dayNumber(QDate(2005, 11, 1))});
        QCOMPARE(worked.expected, QStringLiteral("Hours Expected : No Attendance Data Available"));
        QVERIFY(worked.worked != QStringLiteral("Hours Worked : No Attendance Data Available"));
        QCOMPARE(worked.difference,
                 QStringLiteral("Hours Difference : No Attendance Data Available"));
    }
}

// The week's total is its rows as printed, at every DecimalPlaces setting:
// five days of 7:24 print "7 Hours" at 0 places and total 35 hours, not the
// 37 hours their minutes make, and each day expects its 7.5 hours printed
// alike, 8 Hours (a half to the even neighbour): 40 expected; a difference
// of exactly nothing reads so.
void TstTimeSheetFigures::totalIsTheRowsAsPrinted_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("out"); // each day from 08:00
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("worked");
    QTest::addColumn<QString>("difference"); // against 5 x 7.5 hours

    QTest::newRow("7:24 at 0") << 0 << "15:24:00"
                               << "7 Hours"
                               << "35 Hours"
                               << "5 Hours";
    // 7.33 hours print as 7.3, 7 Hours 18 Mins: the rows make 36:30.
    QTest::newRow("7:20 at 1") << 1 << "15:20:00"
                               << "7 Hours 18 Mins"
                               << "36 Hours 30 Mins"
                               << "1 Hours";
    // 8.67 hours print as 8:40: 43:20, not five rounded days' 43.35.
    QTest::newRow("8:40 at 2") << 2 << "16:40:00"
                               << "8 Hours 40 Mins"
                               << "43 Hours 20 Mins"
                               << "-5 Hours 50 Mins";
    QTest::newRow("7:30 at 3") << 3 << "15:30:00"
                               << "7 Hours 30 Mins"
                               << "37 Hours 30 Mins"
                               << QString::fromLatin1(TimeSheetFigures::NoData);
}

void TstTimeSheetFigures::totalIsTheRowsAsPrinted()
{
    using namespace timesheetfigures;
    QFETCH(int, places);
    QFETCH(QString, out);
    QFETCH(QString, row);
    QFETCH(QString, worked);
    QFETCH(QString, difference);
    RtvPreferences::setDecimalPlaces(QString::number(places));
    const QDate week(2006, 4, 3);
    for (int d = 0; d < 5; ++d)
        m_db->addDay(m_user, week.addDays(d), {QStringLiteral("08:00:00"), out});
    const TimeSheetRows rows =
        TimeSheetFigures::GetTimeSheetRows(m_user, dayNumber(week), dayNumber(week.addDays(4)));
    QCOMPARE(rows.rows.size(), 5);
    for (const TimeSheetInfo &info : rows.rows)
        QCOMPARE(info.HoursWorked, row);
    const AttendanceFigures f = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(week), dayNumber(week.addDays(4)), rows.workedMinutes, rows.days);
    QCOMPARE(f.worked, QStringLiteral("Hours Worked : ") + worked);
    QCOMPARE(f.difference, QStringLiteral("Hours Difference : ") + difference);
}

// Nights of 22:00 to 06:00 from Monday to Friday, each out-swipe stored on
// the next day's row: five rows of 8 hours on the days they began, 40 hours.
void TstTimeSheetFigures::nightsAreCountedOnTheDayTheyBegan()
{
    using namespace timesheetfigures;
    const QDate week(2006, 4, 3);
    // Rows as the import stores them: each swipe on its own day.
    const auto row = [this](const QDate &date, const QList<std::pair<QString, int>> &swipes) {
        QVariantList values{m_user};
        for (const auto &[time, code] : swipes)
            values << dayNumber(date) << time << code;
        m_db->c().execute(swipes.size() == 1
                              ? QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, "
                                               "SwipeTime1, SwipeCode1) VALUES (?, ?, ?, ?)")
                              : QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, "
                                               "SwipeTime1, SwipeCode1, SwipeDate2, SwipeTime2, "
                                               "SwipeCode2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          values);
    };
    row(week, {{QStringLiteral("22:00:00"), 1}});
    for (int d = 1; d <= 4; ++d)
        row(week.addDays(d), {{QStringLiteral("06:00:00"), 2}, {QStringLiteral("22:00:00"), 1}});
    row(week.addDays(5), {{QStringLiteral("06:00:00"), 2}});
    const TimeSheetRows rows =
        TimeSheetFigures::GetTimeSheetRows(m_user, dayNumber(week), dayNumber(week.addDays(6)));
    QCOMPARE(rows.dayCount, 5);
    for (int d = 0; d < 5; ++d) {
        const TimeSheetInfo &info = rows.rows.at(d);
        QCOMPARE(info.EntryDate, week.addDays(d).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(info.TimeIn, QStringLiteral("22:00"));
        QCOMPARE(info.TimeOut, QStringLiteral("06:00"));
        QCOMPARE(info.HoursWorked, QStringLiteral("8 Hours"));
    }
    const AttendanceFigures f = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(week), dayNumber(week.addDays(6)), rows.workedMinutes, rows.days);
    QCOMPARE(f.worked, QStringLiteral("Hours Worked : 40 Hours"));
    // A sheet from Tuesday still counts Monday's night as Monday's.
    const TimeSheetRows fromTuesday = TimeSheetFigures::GetTimeSheetRows(
        m_user, dayNumber(week.addDays(1)), dayNumber(week.addDays(6)));
    QCOMPARE(fromTuesday.dayCount, 4);
    QCOMPARE(fromTuesday.workedMinutes, qint64(32 * 60));
}

// A Monday-to-Friday holiday of 09:00 to 17:00 uses five days of the
// member's 7.5 hours: 37.5, printed to two places as it is, 5 days; the
// table's whole hours would make it 38.
void TstTimeSheetFigures::holidayOfAWeekUsesItsWorkingDays()
{
    using namespace timesheetfigures;
    m_db->c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                     "EndDate, AbsentCode, Deleted, StartTime, EndTime) "
                                     "VALUES (1, ?, ?, ?, 2, 0, '09:00:00', '17:00:00')"),
                      {m_user, dayNumber(QDate(2006, 4, 10)), dayNumber(QDate(2006, 4, 14))});
    const HolidayFigures f =
        TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(QDate(2006, 4, 30)), 7.5);
    QCOMPARE(f.used, QStringLiteral("Holiday Used : 37.5 Hours (5 Days)"));
}

// The year from 1 April 2005 holds Ann's contract from 1 January 2006 for
// 90 of its 365 days: 150 x 90 / 365 = 36.99, 37 hours, 4.93 days of 7.5.
void TstTimeSheetFigures::holidays()
{
    using namespace timesheetfigures;
    HolidayFigures f = TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(Friday), 7.5);
    QCOMPARE(RtvPreferences::HolidayStart(), QStringLiteral("01/04"));
    QCOMPARE(f.caption, QStringLiteral("(April 2005 to March 2006)"));
    QCOMPARE(f.allowance, QStringLiteral("Holiday Allowance : 37 Hours (4.93 Days)"));
    QCOMPARE(f.used, QStringLiteral("Holiday Used : No Attendance Data Available"));
    QCOMPARE(f.remaining, QStringLiteral("Holiday Remaining : 37 Hours (4.93 Days)"));

    m_db->addAbsence(m_user, QDate(2006, 2, 1), QDate(2006, 2, 1), 2, QStringLiteral("09:00:00"),
                     QStringLiteral("17:00:00"));
    // Not holidays, or outside the holiday year: not counted.
    m_db->addAbsence(m_user, QDate(2006, 2, 2), QDate(2006, 2, 2), 3, QStringLiteral("09:00:00"),
                     QStringLiteral("17:00:00"));
    m_db->addAbsence(m_user, QDate(2005, 3, 2), QDate(2005, 3, 2), 2, QStringLiteral("09:00:00"),
                     QStringLiteral("17:00:00"));
    f = TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(Friday), 7.5);
    QCOMPARE(f.used, QStringLiteral("Holiday Used : 8 Hours (1.07 Days)"));
    QCOMPARE(f.remaining, QStringLiteral("Holiday Remaining : 29 Hours (3.87 Days)"));
}

void TstTimeSheetFigures::holidayYearHoldsTheLastDay()
{
    using namespace timesheetfigures;
    // A sheet ending in May belongs to the year that began that April.
    const HolidayFigures f =
        TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(QDate(2006, 5, 3)), 7.5);
    QCOMPARE(f.caption, QStringLiteral("(April 2006 to March 2007)"));
}

// The sheet's allowance is the year's as tblHolidayStats counts it
// (holidayyear.h), its days to two places.
void TstTimeSheetFigures::holidayAllowanceOfTheYear()
{
    using namespace timesheetfigures;
    RtvPreferences::setHolidayStart(QStringLiteral("01/01"));
    for (const holidayyear::Member &m : holidayyear::members()) {
        m_db->addStaff(m.id, m.name, {}, {}, 40, 5, m.recordAllowance);
        holidayyear::addContracts(m_db->c(), m);
        const HolidayFigures f =
            TimeSheetFigures::GetHolidayFigures(m.id, dayNumber(holidayyear::Today), m.hoursPerDay);
        QCOMPARE(f.caption, QStringLiteral("(January 2026 to December 2026)"));
        const QString figure = QStringLiteral("%1 Hours (%2 Days)").arg(m.available).arg(m.days);
        QCOMPARE(f.allowance, QStringLiteral("Holiday Allowance : ") + figure);
        QCOMPARE(f.remaining, QStringLiteral("Holiday Remaining : ") + figure);
    }
}

QELM_TEST_MAIN(TstTimeSheetFigures)
#include "tst_timesheetfigures.moc"
