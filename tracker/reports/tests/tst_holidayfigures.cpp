// One holiday year in every view: tblHolidayStats after the tracker's start,
// a time sheet ending today and the staff detail report give each member the
// same allowance, use and remainder for the year that holds today, whatever
// year a holiday lies in (holidaysacrossyears.h), with the holiday year
// starting on 1 January or after today, on SQLite and on PostgreSQL; and
// the same hours used in all three however a week's holidays were booked.

#include "reportsfixture.h"
#include "tracker/core/tests/holidaysacrossyears.h"

#include "rtvpreferences.h"
#include "startuprebuilds.h"
#include "timesheet.h"
#include "userdetailreport.h"

#include "platform/core/clock.h"
#include "platform/recordingsurface.h"

#include <QSqlQuery>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace reportstest;

class TstHolidayFigures : public QObject
{
    Q_OBJECT

private slots:
    void everyViewCountsTheYearHoldingToday_data();
    void everyViewCountsTheYearHoldingToday();
    void everyViewCountsAWeekAlikeHoweverBooked_data();
    void everyViewCountsAWeekAlikeHoweverBooked();
};

namespace {

// Holidays booked as one run, as pieces and as single days, counted on
// Wednesday 16 December 2026 for the year 2026 (HolidayStart "01/01") and
// for 20 December 2025 to 19 December 2026 ("20/12"). Each member has one
// contract from 2024 to 2030. The week's working days are taken over all
// the member's holidays together, no more than its shifts, earlier days
// first, and the hours used are summed exactly: the table rounds them once
// to whole hours (halves to even), the time sheet and the staff detail
// report print them to two places.
//
// | member       | contract      | holidays (09:00-17:00 unless said)    | used | was   |
// |--------------|---------------|---------------------------------------|------|-------|
// | Trio Run     | 24/3, 160     | Mon 8 to Fri 12 Jun 2026              | 24   | 24    |
// | Trio Pieces  | 24/3, 160     | Mon 8-Tue 9, Thu 11-Fri 12 Jun        | 24   | 32    |
// | Trio Days    | 24/3, 160     | Mon 8 to Fri 12 Jun, one row a day    | 24   | 40    |
// | Sev Days     | 40/5, 150     | Mon 8 to Fri 12 Jun a day each,       | 37.5 | 40    |
// |              |               | 09:00-16:30 (7.5 hours)               | (38) |       |
// | Sev Twenty   | 40/5, 150     | the weekdays of 1 to 26 Jun a day     | 150  | 160   |
// |              |               | each, 09:00-16:30                     |      |       |
// | Quin Run     | 30/4, 150     | Mon 8 to Fri 12 Jun: Mon to Thu       | 30   | 30    |
// | Quin Pieces  | 30/4, 150     | Mon 8-Tue 9; Wed 10 09:00-16:30;      | 30   | 15,   |
// |              |               | Thu 11-Fri 12: Mon to Thu             |      | 22, 37|
// | Quin Days    | 30/4, 150     | Mon 8, Tue 9, Wed 10 Jun, 09:00-16:30 | 22.5 | 24    |
// |              |               |                                       | (22) |       |
// | Hal Halves   | 40/5, 160     | Mon 8, Tue 9, Wed 10 Jun 09:00-09:30  | 1.5  | 0     |
// |              |               |                                       | (2)  |       |
// | Yara Newyear | 24/3, 160     | Mon 29-Wed 31 Dec 2025; Thu 1-Fri 2   | 0;   | 16    |
// |              |               | Jan 2026: the week's three shifts go  | 20/12|       |
// |              |               | before the year                       | 24   |       |
//
// The table's figure in brackets where it differs: 37.5 is 38, 22.5 is 22
// (halves to even). Weekly hours are whole numbers, as a database server's
// integer column keeps them; 30 over 4 shifts make days of 7.5 hours. Days
// are hours over the daily hours, to two places, halves to even: 37.5 / 8
// = 4.6875 is 4.69, 112.5 / 8 = 14.0625 is 14.06, 1.5 / 8 = 0.1875 is 0.19
// and 158.5 / 8 = 19.8125 is 19.81.
struct Booked
{
    QDate from;
    QDate to;
    QString startTime = QStringLiteral("09:00:00");
    QString endTime = QStringLiteral("17:00:00");
};

struct Bookings
{
    QString id;
    QString name;
    int weeklyHours;
    int weeklyShifts;
    int allowance;
    QList<Booked> holidays;
    QList<int> table; // allowance, used, remaining
    // The "Holiday Allowance : ", "Holiday Used : " and "Holiday
    // Remaining : " figures on the sheet and the report; nothing used
    // prints no figure on the sheet alone.
    QString allowed;
    QString used;
    QString remaining;
};

QList<Booked> singleDays(const QDate &from, const QDate &to, const QString &end)
{
    QList<Booked> days;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            days.append({d, d, QStringLiteral("09:00:00"), end});
    }
    return days;
}

QList<Bookings> bookings(bool newYear)
{
    const QDate mon(2026, 6, 8);
    const QDate fri(2026, 6, 12);
    const QString sevenHalf = QStringLiteral("16:30:00");
    const QString trioAllowed = QStringLiteral("160 Hours (20 Days)");
    const QString trioUsed = QStringLiteral("24 Hours (3 Days)");
    const QString trioLeft = QStringLiteral("136 Hours (17 Days)");
    const QString sevAllowed = QStringLiteral("150 Hours (18.75 Days)");
    const QString quinAllowed = QStringLiteral("150 Hours (20 Days)");
    return {
        {guidFor(451),
         QStringLiteral("Trio Run"),
         24,
         3,
         160,
         {{mon, fri}},
         {160, 24, 136},
         trioAllowed,
         trioUsed,
         trioLeft},
        {guidFor(452),
         QStringLiteral("Trio Pieces"),
         24,
         3,
         160,
         {{mon, mon.addDays(1)}, {mon.addDays(3), fri}},
         {160, 24, 136},
         trioAllowed,
         trioUsed,
         trioLeft},
        {guidFor(453),
         QStringLiteral("Trio Days"),
         24,
         3,
         160,
         singleDays(mon, fri, QStringLiteral("17:00:00")),
         {160, 24, 136},
         trioAllowed,
         trioUsed,
         trioLeft},
        {guidFor(454),
         QStringLiteral("Sev Days"),
         40,
         5,
         150,
         singleDays(mon, fri, sevenHalf),
         {150, 38, 112},
         sevAllowed,
         "37.5 Hours (4.69 Days)",
         "112.5 Hours (14.06 Days)"},
        {guidFor(455),
         QStringLiteral("Sev Twenty"),
         40,
         5,
         150,
         singleDays(QDate(2026, 6, 1), QDate(2026, 6, 26), sevenHalf),
         {150, 150, 0},
         sevAllowed,
         "150 Hours (18.75 Days)",
         "0 Hours (0 Days)"},
        {guidFor(456),
         QStringLiteral("Quin Run"),
         30,
         4,
         150,
         {{mon, fri}},
         {150, 30, 120},
         quinAllowed,
         "30 Hours (4 Days)",
         "120 Hours (16 Days)"},
        {guidFor(457),
         QStringLiteral("Quin Pieces"),
         30,
         4,
         150,
         {{mon, mon.addDays(1)},
          {mon.addDays(2), mon.addDays(2), QStringLiteral("09:00:00"), sevenHalf},
          {mon.addDays(3), fri}},
         {150, 30, 120},
         quinAllowed,
         "30 Hours (4 Days)",
         "120 Hours (16 Days)"},
        {guidFor(458),
         QStringLiteral("Quin Days"),
         30,
         4,
         150,
         singleDays(mon, mon.addDays(2), sevenHalf),
         {150, 22, 128},
         quinAllowed,
         "22.5 Hours (3 Days)",
         "127.5 Hours (17 Days)"},
        {guidFor(459),
         QStringLiteral("Hal Halves"),
         40,
         5,
         160,
         singleDays(mon, mon.addDays(2), QStringLiteral("09:30:00")),
         {160, 2, 158},
         trioAllowed,
         "1.5 Hours (0.19 Days)",
         "158.5 Hours (19.81 Days)"},
        {guidFor(460),
         QStringLiteral("Yara Newyear"),
         24,
         3,
         160,
         {{QDate(2025, 12, 29), QDate(2025, 12, 31)}, {QDate(2026, 1, 1), QDate(2026, 1, 2)}},
         newYear ? QList<int>{160, 0, 160} : QList<int>{160, 24, 136},
         trioAllowed,
         newYear ? QStringLiteral("0 Hours (0 Days)") : trioUsed,
         newYear ? QStringLiteral("160 Hours (20 Days)") : trioLeft},
    };
}

} // namespace

void TstHolidayFigures::everyViewCountsTheYearHoldingToday_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("start");
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        QTest::addRow("%s, from 01/01", name) << int(backend) << QStringLiteral("01/01");
        QTest::addRow("%s, from 20/12", name) << int(backend) << QStringLiteral("20/12");
    }
}

void TstHolidayFigures::everyViewCountsTheYearHoldingToday()
{
    using namespace holidaysacrossyears;
    QELM_FETCH_BACKEND();
    QFETCH(QString, start);
    StaffDatabase db{db::Backend(backend)};
    db.openShared();
    ScopedClock clock(QDateTime(Today, QTime(9, 0)));
    RtvPreferences::setHolidayStart(start);
    const bool newYear = start == QLatin1String("01/01");
    db.addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Stores"), guidFor(1));
    for (const Member &m : members()) {
        const int weeklyHours = m.contracts.isEmpty() ? 40 : m.contracts.first().weeklyHours;
        const int shifts = m.contracts.isEmpty() ? 5 : m.contracts.first().weeklyShifts;
        db.addStaff(m.id, m.name, guidFor(11), weeklyHours, shifts, 160);
        addRows(db, m);
    }
    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);

    const QString noSheetData = QStringLiteral("No Attendance Data Available");
    const QString noReportData = QStringLiteral("No Data Available");
    for (const Member &m : members()) {
        const std::optional<Figures> f = newYear ? m.newYear : m.december;

        QSqlQuery q = db.c().query(
            QStringLiteral("SELECT HolidayAvailableThisYear, HolidayUsedThisYear, "
                           "HolidayRemainingThisYear FROM tblHolidayStats WHERE UserID = ?"),
            {m.id});
        QList<int> row;
        while (q.next())
            row << q.value(0).toInt() << q.value(1).toInt() << q.value(2).toInt();
        const QList<int> wanted =
            f ? QList<int>{f->allowance, f->used, f->remaining()} : QList<int>{};
        QCOMPARE(row, wanted);

        // The sheet of the week ending today: nothing used prints no figure.
        RecordingSurface sheet(11906, 16838);
        TimeSheet::drawTimeSheet(sheet, Today.addDays(-6), Today, m.id);
        const Figures shown = f.value_or(Figures());
        const auto onSheet = [&](int hours, bool present) {
            return present ? hoursAndDays(hours) : noSheetData;
        };
        const QStringList sheetLines = {
            QStringLiteral("Holiday Allowance : ") + onSheet(shown.allowance, shown.allowance != 0),
            QStringLiteral("Holiday Used : ") + onSheet(shown.used, shown.used != 0),
            QStringLiteral("Holiday Remaining : ")
                + onSheet(shown.remaining(), shown.allowance != 0 || shown.used != 0),
            newYear ? QStringLiteral("(January 2026 to December 2026)")
                    : QStringLiteral("(December 2025 to November 2026)")};
        for (const QString &line : sheetLines)
            QVERIFY2(sheet.texts().contains(line),
                     qPrintable(m.name + QStringLiteral(": ") + line + QStringLiteral(" not in ")
                                + sheet.texts().join(u'|')));

        RecordingSurface report;
        UserDetailReport().printReport(m.id, report);
        const auto onReport = [&](int hours) { return f ? hoursAndDays(hours) : noReportData; };
        for (const QString &line :
             {QStringLiteral("Holiday Allowance : ") + onReport(shown.allowance),
              QStringLiteral("Holiday Used : ") + onReport(shown.used),
              QStringLiteral("Holiday Remaining : ") + onReport(shown.remaining())})
            QVERIFY2(report.texts().contains(line),
                     qPrintable(m.name + QStringLiteral(": ") + line + QStringLiteral(" not in ")
                                + report.texts().join(u'|')));
    }
}

void TstHolidayFigures::everyViewCountsAWeekAlikeHoweverBooked_data()
{
    everyViewCountsTheYearHoldingToday_data();
}

void TstHolidayFigures::everyViewCountsAWeekAlikeHoweverBooked()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, start);
    const QDate today(2026, 12, 16);
    StaffDatabase db{db::Backend(backend)};
    db.openShared();
    ScopedClock clock(QDateTime(today, QTime(9, 0)));
    RtvPreferences::setHolidayStart(start);
    const bool newYear = start == QLatin1String("01/01");
    db.addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Stores"), guidFor(1));
    for (const Bookings &m : bookings(newYear)) {
        db.addStaff(m.id, m.name, guidFor(11), m.weeklyHours, m.weeklyShifts, m.allowance);
        db.addContract(m.id, QDate(2024, 1, 1), QDate(2030, 12, 31), 0, 0, m.weeklyHours,
                       m.weeklyShifts);
        for (const Booked &h : m.holidays)
            db.addAbsence(m.id, h.from, h.to, 2, h.startTime, h.endTime);
    }
    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);

    for (const Bookings &m : bookings(newYear)) {
        QSqlQuery q = db.c().query(
            QStringLiteral("SELECT HolidayAvailableThisYear, HolidayUsedThisYear, "
                           "HolidayRemainingThisYear FROM tblHolidayStats WHERE UserID = ?"),
            {m.id});
        QList<int> row;
        while (q.next())
            row << q.value(0).toInt() << q.value(1).toInt() << q.value(2).toInt();
        QVERIFY2(row == m.table, qPrintable(m.name));

        const QString allowance = QStringLiteral("Holiday Allowance : ") + m.allowed;
        const QString used = QStringLiteral("Holiday Used : ") + m.used;
        const QString remaining = QStringLiteral("Holiday Remaining : ") + m.remaining;
        RecordingSurface sheet(11906, 16838);
        TimeSheet::drawTimeSheet(sheet, today.addDays(-6), today, m.id);
        const QString sheetUsed =
            m.table.at(1) == 0 ? QStringLiteral("Holiday Used : No Attendance Data Available")
                               : used;
        for (const QString &line : {allowance, sheetUsed, remaining})
            QVERIFY2(sheet.texts().contains(line),
                     qPrintable(m.name + QStringLiteral(": ") + line + QStringLiteral(" not in ")
                                + sheet.texts().join(u'|')));

        RecordingSurface report;
        UserDetailReport().printReport(m.id, report);
        for (const QString &line : {allowance, used, remaining})
            QVERIFY2(report.texts().contains(line),
                     qPrintable(m.name + QStringLiteral(": ") + line + QStringLiteral(" not in ")
                                + report.texts().join(u'|')));
    }
}

QELM_TEST_MAIN(TstHolidayFigures)
#include "tst_holidayfigures.moc"
