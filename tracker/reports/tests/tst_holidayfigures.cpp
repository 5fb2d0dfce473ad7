// One holiday year in every view: tblHolidayStats after the tracker's start,
// a time sheet ending today and the staff detail report give each member the
// same allowance, use and remainder for the year that holds today, whatever
// year a holiday lies in (holidaysacrossyears.h), with the holiday year
// starting on 1 January or after today, on SQLite and on PostgreSQL; and
// the same hours used in all three however a week's holidays were booked.
// Contract rows without shifts or hours, and members the figures cannot be
// counted for, are named in the log and take nothing from anyone else; a
// blank or unreadable HolidayStart is the year from 1 January in every view;
// absence, bonus and overtime rows whose dates, times or amounts cannot be
// read are passed over (or read as whole days) alike in every view; a day a
// holiday and a sickness share is one absence's in every view, however the
// rows were entered, stored and saved again.

#include "reportsfixture.h"
#include "tracker/core/tests/holidaysacrossyears.h"

#include "rtvpreferences.h"
#include "startuprebuilds.h"
#include "timesheet.h"
#include "userdetailreport.h"

#include "absencestore.h"
#include "memberdays.h"
#include "money.h"
#include "payrollsheet.h"
#include "recordlookups.h"

#include "platform/core/clock.h"
#include "platform/core/programlog.h"
#include "platform/testsupport/core/testsupport.h"
#include "platform/recordingsurface.h"

#include <QFile>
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
    void unusableContractsHarmNoOne_data() { fixture::names::backendRows(); }
    void unusableContractsHarmNoOne();
    void blankOrBadStartIsTheFirstOfJanuary_data();
    void blankOrBadStartIsTheFirstOfJanuary();
    void unreadableRowsHarmNoOne_data() { fixture::names::backendRows(); }
    void unreadableRowsHarmNoOne();
    void aSharedDayIsOneAbsencesInEveryView_data();
    void aSharedDayIsOneAbsencesInEveryView();
};

namespace {

// The holiday figures as the table, the time sheet of the week ending today
// and the staff detail report print them for one member.
struct Views
{
    QList<int> table;
    QStringList sheet;
    QStringList report;
};

QStringList holidayLines(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts) {
        if (text.startsWith(QLatin1String("Holiday A"))
            || text.startsWith(QLatin1String("Holiday U"))
            || text.startsWith(QLatin1String("Holiday R")) || text.startsWith(QLatin1String("(")))
            lines << text;
    }
    return lines;
}

Views viewsOf(reportstest::StaffDatabase &db, const QString &id)
{
    Views v;
    QSqlQuery q = db.c().query(
        QStringLiteral("SELECT HolidayAvailableThisYear, HolidayUsedThisYear, "
                       "HolidayRemainingThisYear FROM tblHolidayStats WHERE UserID = ?"),
        {id});
    while (q.next())
        v.table << q.value(0).toInt() << q.value(1).toInt() << q.value(2).toInt();
    const QDate today = Clock::today();
    RecordingSurface sheet(11906, 16838);
    TimeSheet::drawTimeSheet(sheet, today.addDays(-6), today, id);
    v.sheet = holidayLines(sheet.texts());
    RecordingSurface report;
    UserDetailReport().printReport(id, report);
    v.report = holidayLines(report.texts());
    return v;
}

QStringList logLines(const QString &part)
{
    QStringList lines;
    const QString log = QString::fromUtf8(test::fileBytes(programLogPath()));
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.contains(part))
            lines << line;
    }
    return lines;
}

// A site on 16 December 2026 (the caller's clock) whose holiday year begins
// on 1 January, its log empty, with one company and its Stores department.
void openStores(reportstest::StaffDatabase &db)
{
    db.openShared();
    RtvPreferences::setHolidayStart(QStringLiteral("01/01"));
    QFile::remove(programLogPath());
    db.addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Stores"), guidFor(1));
}

// Three lines of hours as a view prints them, or its words for none.
QStringList three(const QString &allowance, const QString &used, const QString &remaining)
{
    return {QStringLiteral("Holiday Allowance : ") + allowance,
            QStringLiteral("Holiday Used : ") + used,
            QStringLiteral("Holiday Remaining : ") + remaining};
}

} // namespace

namespace {

// Holidays booked as one run, as pieces and as single days, counted on
// Wednesday 16 December 2026 for the year 2026 (HolidayStart "01/01") and
// for 20 December 2025 to 19 December 2026 ("20/12"). Each member has one
// contract from 2024 to 2030. The week's working days are taken over all
// the member's absences of every kind together, no more than its shifts,
// earlier days first, and the hours used are summed exactly: the table rounds them once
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
// | Trio         | 24/3, 160     | sick Mon 8-Tue 9, holiday Wed 10-Fri  | 8    | 24    |
// | Sickfirst    |               | 12 Jun                                |      |       |
// | Trio Trained | 24/3, 160     | training Mon 8, holiday Tue 9-Fri 12  | 16   | 24    |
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
    int code = 2; // a holiday; 1 a sickness, 3 training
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
        // Every kind of absence takes its days of the week's shifts with
        // the holidays: sick on Monday and Tuesday, a three-shift member's
        // holiday from Wednesday to Friday uses Wednesday alone; after a
        // day's training on Monday, one from Tuesday uses Tuesday and
        // Wednesday.
        {guidFor(461),
         QStringLiteral("Trio Sickfirst"),
         24,
         3,
         160,
         {{mon, mon.addDays(1), QStringLiteral("09:00:00"), QStringLiteral("17:00:00"), 1},
          {mon.addDays(2), fri}},
         {160, 8, 152},
         trioAllowed,
         "8 Hours (1 Days)",
         "152 Hours (19 Days)"},
        {guidFor(462),
         QStringLiteral("Trio Trained"),
         24,
         3,
         160,
         {{mon, mon, QStringLiteral("09:00:00"), QStringLiteral("17:00:00"), 3},
          {mon.addDays(1), fri}},
         {160, 16, 144},
         trioAllowed,
         "16 Hours (2 Days)",
         "144 Hours (18 Days)"},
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
            db.addAbsence(m.id, h.from, h.to, h.code, h.startTime, h.endTime);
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

// On 16 December 2026, the year from 1 January, every member on 160 hours a
// year in the tracker record, holidays 09:00 to 17:00:
//
// | member | contract rows (stored in this order)    | holidays         | table      |
// |--------|-----------------------------------------|------------------|------------|
// | Zed    | 0 hours over 0 shifts (zero hours)      | Mon 8-Fri 12 Jun | no row     |
// | Eve    | 40 hours over empty shifts              | Mon 8-Fri 12 Jun | no row     |
// | Ned    | 40 over 5, no tracker record            |                  | no row     |
// | Ann    | 40 over 5                               |                  | 160/0/160  |
// | Bob    | 40 over 5                               | Mon 8-Fri 12 Jun | 160/40/120 |
// | Nan    | 40 over 5; no allowance in row or record|                  | no row     |
// | Cat    | 40 over 5                               | Mon 29-Tue 30 Jun| 160/16/144 |
// | Dan    | 24 over 3 (8 a day)                     | Mon 8-Fri 12 Jun:| 160/24/136 |
// |        |                                         | the week's 3     |            |
// | Mix    | 40 over 5 from 2024; 37 over 0 from     | Mon 8-Fri 12 Jun;| 79/40/39   |
// |        | 1 July 2026, over the first             | Mon 7-Fri 11 Sep |            |
//
// Mix's 0-shift row, begun later, holds 1 July to 31 December (184 days)
// and accrues and uses nothing: 160 x 181/365 = 79.34, 79 hours; the June
// week uses 40, the September one none. Were the row dropped, the first
// would hold the whole year, 160 and 80 used. The contract running today is
// the 0-shift one, without daily hours: no days are printed. Zed, Eve and
// Nan have no figures anywhere; before, the rebuild stopped at Zed with
// "11 - Division by zero" and the table stayed empty.
void TstHolidayFigures::unusableContractsHarmNoOne()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{db::Backend(backend)};
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    openStores(db);
    const QDate from(2024, 1, 1);
    const QDate to(2030, 12, 31);
    const QDate june8(2026, 6, 8);
    const auto member = [&](int n, const QString &name) {
        db.addStaff(guidFor(n), name, guidFor(11));
        return guidFor(n);
    };
    const auto holiday = [&](const QString &id, const QDate &first, int days) {
        db.addAbsence(id, first, first.addDays(days - 1), 2, QStringLiteral("09:00:00"),
                      QStringLiteral("17:00:00"));
    };
    const QString zed = member(505, QStringLiteral("Zed Zero"));
    db.addContract(zed, from, to, 24000, 0, 0, 0);
    holiday(zed, june8, 5);
    const QString eve = member(506, QStringLiteral("Eve Empty"));
    db.addContract(eve, from, to, 24000, 0, 40, QVariant());
    holiday(eve, june8, 5);
    const QString ned = guidFor(509);
    db.addContract(ned, from, to, 24000, 0);
    const QString ann = member(501, QStringLiteral("Ann Able"));
    db.addContract(ann, from, to, 24000, 0);
    const QString bob = member(502, QStringLiteral("Bob Booked"));
    db.addContract(bob, from, to, 24000, 0);
    holiday(bob, june8, 5);
    const QString nan = member(508, QStringLiteral("Nan None"));
    db.addContract(nan, from, to, 24000, 0);
    db.c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET HolidayAllowance = NULL WHERE "
                                  "UserID = ?"),
                   {nan});
    const QString cat = member(503, QStringLiteral("Cat Cut"));
    db.addContract(cat, from, to, 24000, 0);
    holiday(cat, QDate(2026, 6, 29), 2);
    const QString dan = member(504, QStringLiteral("Dan Three"));
    db.addContract(dan, from, to, 24000, 0, 24, 3);
    holiday(dan, june8, 5);
    const QString mix = member(507, QStringLiteral("Mix Both"));
    db.addContract(mix, from, to, 24000, 0);
    db.addContract(mix, QDate(2026, 7, 1), to, 24000, 0, 37, 0);
    holiday(mix, june8, 5);
    holiday(mix, QDate(2026, 9, 7), 5);

    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM tblHolidayStats")).toInt(), 5);

    const QString noSheet = QStringLiteral("No Attendance Data Available");
    const QString noReport = QStringLiteral("No Data Available");
    const QString year = QStringLiteral("(January 2026 to December 2026)");
    const auto hours = [](int h, const char *days) {
        return days ? QStringLiteral("%1 Hours (%2 Days)").arg(h).arg(QLatin1String(days))
                    : QStringLiteral("%1 Hours").arg(h);
    };
    struct Wanted
    {
        QString id;
        QList<int> table;
        QStringList sheet;
        QStringList report;
    };
    // The sheet prints its year above the three lines.
    const auto sheet = [&year](const QStringList &lines) { return QStringList{year} + lines; };
    const QList<Wanted> wanted = {
        {ann,
         {160, 0, 160},
         sheet(three(hours(160, "20"), noSheet, hours(160, "20"))),
         three(hours(160, "20"), hours(0, "0"), hours(160, "20"))},
        {bob,
         {160, 40, 120},
         sheet(three(hours(160, "20"), hours(40, "5"), hours(120, "15"))),
         three(hours(160, "20"), hours(40, "5"), hours(120, "15"))},
        {cat,
         {160, 16, 144},
         sheet(three(hours(160, "20"), hours(16, "2"), hours(144, "18"))),
         three(hours(160, "20"), hours(16, "2"), hours(144, "18"))},
        {dan,
         {160, 24, 136},
         sheet(three(hours(160, "20"), hours(24, "3"), hours(136, "17"))),
         three(hours(160, "20"), hours(24, "3"), hours(136, "17"))},
        {mix,
         {79, 40, 39},
         sheet(three(hours(79, nullptr), hours(40, nullptr), hours(39, nullptr))),
         three(hours(79, nullptr), hours(40, nullptr), hours(39, nullptr))},
        {zed, {}, sheet(three(noSheet, noSheet, noSheet)), three(noReport, noReport, noReport)},
        {eve, {}, sheet(three(noSheet, noSheet, noSheet)), three(noReport, noReport, noReport)},
        {nan, {}, sheet(three(noSheet, noSheet, noSheet)), three(noReport, noReport, noReport)},
    };
    for (const Wanted &w : wanted) {
        const Views v = viewsOf(db, w.id);
        QCOMPARE(v.table, w.table);
        QCOMPARE(v.sheet, w.sheet);
        QCOMPARE(v.report, w.report);
    }
    QCOMPARE(
        db.value(QStringLiteral("SELECT COUNT(*) FROM tblHolidayStats WHERE UserID = ?"), {ned})
            .toInt(),
        0);

    // Each is named in the log, once, by its identifier.
    for (const QString &id : {zed, eve, ned, nan, mix})
        QCOMPARE(logLines(QStringLiteral("staff member ") + id).size(), 1);
    QVERIFY(logLines(zed).first().contains(
        QStringLiteral("contract from 01/01/2024 to 31/12/2030 without weekly shifts or hours "
                       "(0 hours over 0 shifts)")));
    QVERIFY(logLines(eve).first().contains(QStringLiteral("(40 hours over empty shifts)")));
    QVERIFY(logLines(mix).first().contains(QStringLiteral("from 01/07/2026 to 31/12/2030")));
    QVERIFY(logLines(ned).first().contains(QStringLiteral("no tracker record")));
    QVERIFY(logLines(nan).first().contains(QStringLiteral("without a holiday allowance")));
    for (const QString &id : {ann, bob, cat, dan})
        QCOMPARE(logLines(id), QStringList());

    // The payroll still pays every member with a contract in December: a
    // twelfth of 24000 each, the rows without shifts as well.
    const PayrollSheet payroll = PayrollSheet::compute(db.c(), guidFor(1), 12, 2026);
    QStringList paid;
    for (const PayrollLine &line : payroll.lines)
        paid << line.name + QStringLiteral(" ") + line.basic.toDecimalText();
    paid.sort();
    QCOMPARE(paid, (QStringList{"Ann Able 2000.0000", "Bob Booked 2000.0000", "Cat Cut 2000.0000",
                                "Dan Three 2000.0000", "Eve Empty 2000.0000", "Mix Both 2000.0000",
                                "Nan None 2000.0000", "Zed Zero 2000.0000"}));
}

void TstHolidayFigures::blankOrBadStartIsTheFirstOfJanuary_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("named");
    // The setting as the log names it: a line break's further line begins
    // with two blanks, so what follows it begins no entry of its own.
    QTest::addColumn<QString>("logged");
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        QTest::addRow("%s, empty", name) << int(backend) << QString() << false << QString();
        QTest::addRow("%s, blank", name)
            << int(backend) << QStringLiteral(" ") << false << QString();
        // Named once a run: each row its own text.
        const QString bad = QStringLiteral("xx-%1").arg(QLatin1String(name));
        QTest::addRow("%s, no day and month", name) << int(backend) << bad << true << bad;
        QTest::addRow("%s, a line break and a forged entry", name)
            << int(backend)
            << QStringLiteral("x\n2026-12-17 04:00:00 All swipes are stored (%1)\x1b[2J")
                   .arg(QLatin1String(name))
            << true
            << QStringLiteral("x\n  2026-12-17 04:00:00 All swipes are stored (%1)\\x1b[2J")
                   .arg(QLatin1String(name));
    }
}

// A member on 40 hours over 5 shifts and 160 a year, with a week's holiday
// in June 2026 and one from Monday 22 to Friday 26 March 2027: on 16
// December 2026 the year from 1 January 2026 uses the June week, 40 hours,
// and leaves 120 in the table, on the time sheet and on the staff detail
// report; the March week lies in the next year. Before, a blank or bad
// setting left the table empty and stopped the sheet and the report with
// "13 - Type mismatch".
void TstHolidayFigures::blankOrBadStartIsTheFirstOfJanuary()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, start);
    QFETCH(bool, named);
    QFETCH(QString, logged);
    StaffDatabase db{db::Backend(backend)};
    db.openShared();
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QFile::remove(programLogPath());
    db.addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Stores"), guidFor(1));
    const QString ann = guidFor(501);
    db.addStaff(ann, QStringLiteral("Ann Able"), guidFor(11));
    db.addShift(ann, QDate(2024, 1, 1), QDate(2030, 12, 31), 40, 5);
    db.addAbsence(ann, QDate(2026, 6, 8), QDate(2026, 6, 12), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));
    db.addAbsence(ann, QDate(2027, 3, 22), QDate(2027, 3, 26), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));
    db.c().execute(QStringLiteral("UPDATE tblParameters SET HolidayStart = ?"), {start});

    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    const Views v = viewsOf(db, ann);
    QCOMPARE(v.table, (QList<int>{160, 40, 120}));
    QCOMPARE(v.sheet,
             QStringList{QStringLiteral("(January 2026 to December 2026)")}
                 + three(QStringLiteral("160 Hours (20 Days)"), QStringLiteral("40 Hours (5 Days)"),
                         QStringLiteral("120 Hours (15 Days)")));
    QCOMPARE(v.report,
             three(QStringLiteral("160 Hours (20 Days)"), QStringLiteral("40 Hours (5 Days)"),
                   QStringLiteral("120 Hours (15 Days)")));
    // Read three times (the start, the sheet, the report), named once.
    const QStringList lines = logLines(QStringLiteral("HolidayStart"));
    QCOMPARE(lines.size(), named ? 1 : 0);
    const QString log = QString::fromUtf8(test::fileBytes(programLogPath()));
    if (named)
        QVERIFY2(log.contains(QStringLiteral("HolidayStart \"%1\" is no day and month; the "
                                             "holiday year is read from 1 January.\n")
                                  .arg(logged)),
                 qPrintable(log));
    // Every line of the log is an entry stamped with the run's clock, or a
    // further line of one.
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QStringLiteral("2026-12-16 09:00:00 "))
                     || line.startsWith(QStringLiteral("  ")),
                 qPrintable(line));
}

// Absence rows whose StartDate or EndDate cannot be read, among good rows of
// four members on 40 hours over 5 shifts, 160 hours a year, 24000 a year
// and 10.00 an hour, counted on Wednesday 16 December 2026 for the year
// 2026. SQLite keeps any text in the integer columns (empty, blanks, a
// word); a PostgreSQL column holds only numbers or NULL, so there each bad
// cell is NULL.
//
// | member | holidays                                  | used | December payroll       |
// |--------|-------------------------------------------|------|------------------------|
// | Ann    | Mon 8-Fri 12 Jun; 15 Jun to "" (NULL)     | 40   | sick Tue 1 Dec: -80;   |
// |        |                                           |      | sick 2 Dec to "" (NULL)|
// |        |                                           |      | overtime from "" a day |
// |        |                                           |      | to 10 Dec (SQLite)     |
// | Bob    | Mon 8-Fri 12 Jun; "  " (NULL) to 19 Jun   | 40   | bonus 50; bonus "abc"  |
// |        |                                           |      | (SQLite); sick NULL to |
// |        |                                           |      | 4 Dec                  |
// | Cat    | Mon 8-Fri 12 Jun, times "" and "xx";      | 48   | sick Thu 3 Dec, times  |
// |        | Mon 15 Jun, times NULL and "";            |      | "" and "": -80         |
// |        | 22 Jun to "abc" (NULL)                    |      |                        |
// | Dan    | Mon 8-Fri 12 Jun                          | 40   | sick Tue 1 Dec: -80;   |
// |        |                                           |      | sick Wed 9 Dec at "abc"|
// |        |                                           |      | percent (SQLite)       |
// | Eve    | none; AnnualSalary "abc", HourlyRate " "  | 0    | basic 0 (no salary to  |
// |        | (NULL, NULL)                              |      | read); sick 1 Dec: 0   |
// | Fay    | Mon 8-Fri 12 Jun; allowance "abc" (NULL)  | none |                        |
//
// A row without a usable start or end day covers nothing. A run whose times
// cannot be read covers its days as a run (Cat's June week: 40 hours), and
// a single day without a readable time is a whole day at the contract's 8
// hours (Cat's 15 June), as the sick deduction takes a whole unworked day
// whatever the times. Each member's basic pay is 24000 / 12 = 2000.00; a
// sick day without swipes deducts 8 hours at 10.00, 80.00; Eve's salary
// that is no number is paid as none, so her sick day takes back nothing of
// a basic pay of 0. Before, the
// rebuild stopped at the first bad holiday with "13 - Type mismatch" and
// left the table empty, the time sheet and the staff detail report of the
// member stopped, and the payroll stopped at a bonus of "abc" or paid
// Ann's overtime for every day of her contract since 2024, and stopped at
// Eve's salary.
void TstHolidayFigures::unreadableRowsHarmNoOne()
{
    QELM_FETCH_BACKEND();
    const bool sqlite = db::Backend(backend) == db::Backend::SQLite;
    StaffDatabase db{db::Backend(backend)};
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    openStores(db);
    const QDate from(2024, 1, 1);
    const QDate to(2030, 12, 31);
    const QDate june8(2026, 6, 8);
    const auto member = [&](int n, const QString &name) {
        db.addStaff(guidFor(n), name, guidFor(11));
        db.addContract(guidFor(n), from, to, 24000, 10);
        db.addAbsence(guidFor(n), june8, june8.addDays(4), 2, QStringLiteral("09:00:00"),
                      QStringLiteral("17:00:00"));
        return guidFor(n);
    };
    // A bad cell: the text on SQLite, NULL on PostgreSQL.
    const auto bad = [sqlite](const char *text) {
        return sqlite ? QVariant(QString::fromLatin1(text)) : QVariant();
    };
    const auto day = [](int y, int m, int d) { return QVariant(dayNumber(QDate(y, m, d))); };
    int nextId = 900;
    const auto absence = [&](const QString &id, const QVariant &start, const QVariant &end,
                             int code, const QVariant &startTime, const QVariant &endTime,
                             const QVariant &percent = 100) {
        db.c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                      "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                                      "WorkingHours, PaymentPercentage) "
                                      "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, ?)"),
                       {++nextId, id, start, end, code, startTime, endTime, percent});
        return nextId;
    };
    const QVariant nine = QStringLiteral("09:00:00");
    const QVariant five = QStringLiteral("17:00:00");

    const QString ann = member(501, QStringLiteral("Ann Able"));
    const int annHoliday = absence(ann, day(2026, 6, 15), bad(""), 2, nine, five);
    absence(ann, day(2026, 12, 1), day(2026, 12, 1), 1, nine, five);
    const int annSick = absence(ann, day(2026, 12, 2), bad(""), 1, nine, five);
    if (sqlite)
        db.c().execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, "
                                      "EndDate, Amount, AmountType, Deleted) "
                                      "VALUES (950, ?, '', ?, 60, 1, 0)"),
                       {ann, day(2026, 12, 10)});

    const QString bob = member(502, QStringLiteral("Bob Booked"));
    const int bobHoliday = absence(bob, bad("  "), day(2026, 6, 19), 2, nine, five);
    const int bobSick = absence(bob, QVariant(), day(2026, 12, 4), 1, nine, five);
    db.addBonus(bob, 12, 2026, 1, 50);
    if (sqlite)
        db.c().execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, "
                                      "BonusYear, BonusType, BonusAmount, Deleted) "
                                      "VALUES ('960', ?, 12, 2026, 1, 'abc', 0)"),
                       {bob});

    const QString cat = member(503, QStringLiteral("Cat Cut"));
    db.c().execute(QStringLiteral("UPDATE tblAbsences SET StartTime = '', EndTime = 'xx' "
                                  "WHERE UserID = ?"),
                   {cat});
    absence(cat, day(2026, 6, 15), day(2026, 6, 15), 2, QVariant(), QString());
    const int catHoliday = absence(cat, day(2026, 6, 22), bad("abc"), 2, nine, five);
    absence(cat, day(2026, 12, 3), day(2026, 12, 3), 1, QString(), QString());

    const QString dan = member(504, QStringLiteral("Dan Good"));
    absence(dan, day(2026, 12, 1), day(2026, 12, 1), 1, nine, five);
    const int danSick = sqlite ? absence(dan, day(2026, 12, 9), day(2026, 12, 9), 1, nine, five,
                                         QStringLiteral("abc"))
                               : 0;

    const QString eve = guidFor(505);
    db.addStaff(eve, QStringLiteral("Eve Earner"), guidFor(11));
    db.addContract(eve, from, to, bad("abc"), bad(" "));
    absence(eve, day(2026, 12, 1), day(2026, 12, 1), 1, nine, five);

    // An allowance that is no number (NULL on PostgreSQL): no figures in any
    // view, as for a member without one.
    const QString fay = member(506, QStringLiteral("Fay Figures"));
    db.c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET HolidayAllowance = ? WHERE "
                                  "UserID = ?"),
                   {bad("abc"), fay});

    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    const QString year = QStringLiteral("(January 2026 to December 2026)");
    const QStringList fortyUsed =
        three(QStringLiteral("160 Hours (20 Days)"), QStringLiteral("40 Hours (5 Days)"),
              QStringLiteral("120 Hours (15 Days)"));
    const QStringList catUsed =
        three(QStringLiteral("160 Hours (20 Days)"), QStringLiteral("48 Hours (6 Days)"),
              QStringLiteral("112 Hours (14 Days)"));
    const QList<std::tuple<QString, QList<int>, QStringList>> wanted = {
        {ann, {160, 40, 120}, fortyUsed},
        {bob, {160, 40, 120}, fortyUsed},
        {cat, {160, 48, 112}, catUsed},
        {dan, {160, 40, 120}, fortyUsed},
    };
    for (const auto &[id, table, lines] : wanted) {
        const Views v = viewsOf(db, id);
        QCOMPARE(v.table, table);
        QCOMPARE(v.sheet, QStringList{year} + lines);
        QCOMPARE(v.report, lines);
    }
    const Views none = viewsOf(db, fay);
    const QString noSheet = QStringLiteral("No Attendance Data Available");
    const QString noReport = QStringLiteral("No Data Available");
    QCOMPARE(none.table, QList<int>());
    QCOMPARE(none.sheet, QStringList{year} + three(noSheet, noSheet, noSheet));
    QCOMPARE(none.report, three(noReport, noReport, noReport));
    QCOMPARE(logLines(QStringLiteral("RebuildHolidayStats: staff member ") + fay).size(), 1);

    const PayrollSheet payroll = PayrollSheet::compute(db.c(), guidFor(1), 12, 2026);
    QStringList paid;
    for (const PayrollLine &line : payroll.lines)
        paid << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(line.name, line.basic.toDecimalText(), line.overtime.toDecimalText(),
                         line.bonus.toDecimalText(), line.sick.toDecimalText());
    QCOMPARE(paid, (QStringList{"Ann Able 2000.0000 0.0000 0.0000 80.0000",
                                "Bob Booked 2000.0000 0.0000 50.0000 0.0000",
                                "Cat Cut 2000.0000 0.0000 0.0000 80.0000",
                                "Dan Good 2000.0000 0.0000 0.0000 80.0000",
                                "Eve Earner 0.0000 0.0000 0.0000 0.0000",
                                "Fay Figures 2000.0000 0.0000 0.0000 0.0000"}));
    QCOMPARE(payroll.problems, QStringList());

    // The rebuild names each bad holiday once; the payroll each row it
    // passed over; no good member is named.
    const QStringList holidays = logLines(QStringLiteral("has a holiday (AbsenceID"));
    QCOMPARE(holidays.size(), 3);
    // Blanks are named as empty.
    const QString bobCell = QStringLiteral("StartDate empty, EndDate %1");
    for (const auto &[id, row, cells] :
         {std::tuple{
              ann, annHoliday,
              QStringLiteral("StartDate %1, EndDate empty").arg(dayNumber(QDate(2026, 6, 15)))},
          std::tuple{bob, bobHoliday, bobCell.arg(dayNumber(QDate(2026, 6, 19)))},
          std::tuple{cat, catHoliday,
                     QStringLiteral("StartDate %1, EndDate %2")
                         .arg(dayNumber(QDate(2026, 6, 22)))
                         .arg(sqlite ? QStringLiteral("abc") : QStringLiteral("empty"))}}) {
        const QStringList lines = logLines(QStringLiteral("(AbsenceID %1)").arg(row));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("RebuildHolidayStats: staff member ") + id),
                 qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(cells), qPrintable(lines.first()));
    }
    const QStringList passed = logLines(QStringLiteral("clsPayroll::LoadGrid: staff member"));
    QStringList passedRows;
    for (const QString &line : passed)
        passedRows << line.section(QStringLiteral("staff member "), 1).section(u')', 0, 0)
                          + QStringLiteral(")");
    QStringList wantedRows{ann + QStringLiteral(" has a sick absence (AbsenceID %1)").arg(annSick),
                           bob + QStringLiteral(" has a sick absence (AbsenceID %1)").arg(bobSick)};
    if (sqlite)
        wantedRows << ann + QStringLiteral(" has overtime (OvertimeID 950)")
                   << bob + QStringLiteral(" has a bonus (BonusID 960)")
                   << dan + QStringLiteral(" has a sick absence (AbsenceID %1)").arg(danSick)
                   << eve
                          + QStringLiteral(" has a contract from 01/01/2024 to 31/12/2030 whose "
                                           "AnnualSalary \"abc\" cannot be read in 12/2026: it "
                                           "is paid as an empty cell.)");
    passedRows.sort();
    wantedRows.sort();
    QCOMPARE(passedRows, wantedRows);
}

namespace {

// A holiday and a sickness on one day, in the shapes the absence editor
// stores: "1 day" is a run from 09:00 to the next day 09:00 (run(1)), "n
// days" one to the day n later, a "Single Day" 09:00 to 17:00 unless its
// times are changed.
struct Shape
{
    int from = 0; // days after Tuesday 1 December 2026
    int to = 0;
    QString startTime = QStringLiteral("09:00:00");
    QString endTime = QStringLiteral("17:00:00");
};

Shape run(int days, int from = 0)
{
    return {from, from + days, QStringLiteral("09:00:00"), QStringLiteral("09:00:00")};
}

Shape single(const char *start = "09:00:00", const char *end = "17:00:00")
{
    return {0, 0, QString::fromLatin1(start), QString::fromLatin1(end)};
}

struct SharedDay
{
    QString name;
    Shape holiday;
    Shape sickness;
    bool holidayTakes; // where entered first; the other order gives the same
    bool keyDecides;   // alike but for their AbsenceIDs: the first entered takes it
    int days;          // working days of December the two cover together
};

// | case                 | holiday                 | sickness                | takes |
// |----------------------|-------------------------|-------------------------|-------|
// | run beats single     | "1 day" Tue 09:00       | Single Day 09:00-17:00  | hol.  |
// | single loses to run  | Single Day 09:00-17:00  | "1 day" Tue 09:00       | sick  |
// | 08:00 beats 09:00    | Single Day 09:00-17:00  | Single Day 08:00-17:00  | sick  |
// | 08:00 beats a run    | "1 day" Tue 09:00       | Single Day 08:00-17:00  | sick  |
// | 08:00 single, run    | Single Day 08:00-16:00  | "1 day" Tue 09:00       | hol.  |
// | the earlier run      | "3 days" Tue-Thu        | "1 day" Wed             | hol.  |
// | inside a sick run    | "1 day" Wed             | "3 days" Tue-Thu        | sick  |
// | the longer run       | "2 days" Tue-Wed        | "3 days" Tue-Thu        | sick  |
// | alike: the key       | Single Day 09:00-17:00  | Single Day 09:00-17:00  | first |
//
// Each case in both orders of entry (the holiday the lower AbsenceID, then
// the sickness).
QList<SharedDay> sharedDays()
{
    return {
        {QStringLiteral("Run"), run(1), single(), true, false, 1},
        {QStringLiteral("Single"), single(), run(1), false, false, 1},
        {QStringLiteral("Early"), single(), single("08:00:00"), false, false, 1},
        {QStringLiteral("Earlyrun"), run(1), single("08:00:00"), false, false, 1},
        {QStringLiteral("Earlyhol"), single("08:00:00", "16:00:00"), run(1), true, false, 1},
        {QStringLiteral("Runs"), run(3), run(1, 1), true, false, 3},
        {QStringLiteral("Insick"), run(1, 1), run(3), false, false, 3},
        {QStringLiteral("Longer"), run(2), run(3), false, false, 3},
        {QStringLiteral("Alike"), single(), single(), true, true, 1},
    };
}

} // namespace

void TstHolidayFigures::aSharedDayIsOneAbsencesInEveryView_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<bool>("againstNumbers");
    QTest::addColumn<int>("savedAgain"); // 0 none, else the AbsentCode of the row saved
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        QTest::addRow("%s, stored as entered", name) << int(backend) << false << 0;
        QTest::addRow("%s, stored against their numbers", name) << int(backend) << true << 0;
        QTest::addRow("%s, the holiday saved again", name) << int(backend) << false << 2;
        QTest::addRow("%s, the sickness saved again", name) << int(backend) << false << 1;
    }
}

// A holiday and a sickness sharing Tuesday 1 December 2026 (table above),
// each member on 40 hours over 5 shifts, 160 hours' holiday a year, 24000 a
// year and 10.00 an hour, and on holiday Monday 8 to Friday 12 June as well
// (40 hours), counted on Wednesday 16 December for the year from 1 January.
// The day is the absence's that begins first by its day and time, then ends
// last, then has the lower AbsenceID, whatever order the rows are stored or
// read in: a holiday that takes d of its days uses 40 + 8d hours (48 for
// one day, 64 for three) and deducts nothing; a sickness that takes them
// uses 40 and deducts 8 hours at 10.00 a day, 80.00 (three days 240.00),
// of a basic pay of 24000 / 12 = 2000.00. The grid and the day view name
// the same absence. The rows are stored in the order of their AbsenceIDs,
// or the other way round; or one of them is saved again unchanged through
// the absence editor's store (which on PostgreSQL moves the row to the end
// of the table): the figures are the same before and after. Before, the
// table and the report took the row stored first and the payroll the row
// the server returned first among equal dates, so "1 day" of holiday and a
// Single Day's sickness used 48 hours and deducted 80.00, and saving the
// holiday on PostgreSQL changed the table to 40.
void TstHolidayFigures::aSharedDayIsOneAbsencesInEveryView()
{
    QELM_FETCH_BACKEND();
    QFETCH(bool, againstNumbers);
    QFETCH(int, savedAgain);
    StaffDatabase db{db::Backend(backend)};
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    openStores(db);
    const QDate tuesday(2026, 12, 1);

    struct Member
    {
        QString id;
        QString name;
        bool holiday; // the holiday takes the shared days
        int days;
        QMap<int, qint64> absenceIds; // by AbsentCode
    };
    QList<Member> members;
    int n = 600;
    qint64 nextId = 0;
    for (const SharedDay &c : sharedDays()) {
        for (const bool holidayFirst : {true, false}) {
            const QString id = guidFor(++n);
            const QString name =
                c.name
                + (holidayFirst ? QStringLiteral(" Holfirst") : QStringLiteral(" Sickfirst"));
            db.addStaff(id, name, guidFor(11));
            db.addContract(id, QDate(2024, 1, 1), QDate(2030, 12, 31), 24000, 10);
            db.c().execute(
                QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, "
                               "StartDate, EndDate, AbsentCode, Deleted, StartTime, "
                               "EndTime, WorkingHours, PaymentPercentage) "
                               "VALUES (?, ?, ?, ?, 2, 0, '09:00:00', '17:00:00', "
                               "0, 100)"),
                {++nextId, id, dayNumber(QDate(2026, 6, 8)), dayNumber(QDate(2026, 6, 12))});
            // The first entered gets the lower number.
            QList<std::pair<int, Shape>> entered{{2, c.holiday}, {1, c.sickness}};
            if (!holidayFirst)
                std::swap(entered[0], entered[1]);
            QList<std::tuple<qint64, int, Shape>> rows;
            for (const auto &[code, shape] : entered)
                rows.append({++nextId, code, shape});
            if (againstNumbers)
                std::reverse(rows.begin(), rows.end());
            Member m{id, name, c.keyDecides ? holidayFirst : c.holidayTakes, c.days, {}};
            for (const auto &[absenceId, code, shape] : rows) {
                db.c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, "
                                              "StartDate, EndDate, AbsentCode, Deleted, "
                                              "StartTime, EndTime, WorkingHours, "
                                              "PaymentPercentage) "
                                              "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, 100)"),
                               {absenceId, id, dayNumber(tuesday.addDays(shape.from)),
                                dayNumber(tuesday.addDays(shape.to)), code, shape.startTime,
                                shape.endTime});
                m.absenceIds.insert(code, absenceId);
            }
            members.append(m);
        }
    }

    const QString year = QStringLiteral("(January 2026 to December 2026)");
    const auto check = [&](const char *when) {
        QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()),
                 StartupRebuilds::Done::Whole);
        const PayrollSheet payroll = PayrollSheet::compute(db.c(), guidFor(1), 12, 2026);
        QHash<QString, QString> sick;
        for (const PayrollLine &line : payroll.lines)
            sick.insert(line.name, line.basic.toDecimalText() + u' ' + line.sick.toDecimalText());
        const MemberDays grid(db.c(), qint32(dayNumber(tuesday)), qint32(dayNumber(tuesday)));
        for (const Member &m : members) {
            const QString what = m.name + QStringLiteral(", ") + QString::fromLatin1(when);
            const int used = 40 + (m.holiday ? 8 * m.days : 0);
            const auto hours = [](int h) {
                return QStringLiteral("%1 Hours (%2 Days)").arg(h).arg(h / 8);
            };
            const QStringList lines = three(hours(160), hours(used), hours(160 - used));
            const Views v = viewsOf(db, m.id);
            QVERIFY2(v.table == (QList<int>{160, used, 160 - used}), qPrintable(what));
            QVERIFY2(v.sheet == QStringList{year} + lines,
                     qPrintable(what + QStringLiteral(": ") + v.sheet.join(u'|')));
            QVERIFY2(v.report == lines,
                     qPrintable(what + QStringLiteral(": ") + v.report.join(u'|')));
            const QString paid =
                QStringLiteral("2000.0000 %1.0000").arg(m.holiday ? 0 : 80 * m.days);
            QVERIFY2(sick.value(m.name) == paid,
                     qPrintable(what + QStringLiteral(": ") + sick.value(m.name)));
            const QString named = m.holiday ? QStringLiteral("Holiday") : QStringLiteral("Sick");
            QVERIFY2(grid.absence(grid.member(m.id), qint32(dayNumber(tuesday))) == named,
                     qPrintable(what));
            QVERIFY2(modGeneral::GetAbsenceTypeOnDate(m.id, qint32(dayNumber(tuesday))) == named,
                     qPrintable(what));
        }
    };
    check("as stored");
    if (savedAgain == 0 || QTest::currentTestFailed())
        return;
    // Each member's row of that kind saved again as the absence editor saves
    // it, unchanged.
    AbsenceStore store(db.c());
    for (const Member &m : members) {
        AbsenceRow row;
        QVERIFY(store.load(m.absenceIds.value(savedAgain), &row));
        QCOMPARE(store.save(row), m.absenceIds.value(savedAgain));
    }
    check("saved again");
}

QELM_TEST_MAIN(TstHolidayFigures)
#include "tst_holidayfigures.moc"
