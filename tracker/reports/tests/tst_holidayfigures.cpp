// One holiday year in every view: tblHolidayStats after the tracker's start,
// a time sheet ending today and the staff detail report give each member the
// same allowance, use and remainder for the year that holds today, whatever
// year a holiday lies in (holidaysacrossyears.h), with the holiday year
// starting on 1 January or after today, on SQLite and on PostgreSQL.
// Contract rows without shifts or hours, and members the figures cannot be
// counted for, are named in the log and take nothing from anyone else; a
// blank or unreadable HolidayStart is the year from 1 January in every view.

#include "reportsfixture.h"
#include "tracker/core/tests/holidaysacrossyears.h"

#include "rtvpreferences.h"
#include "startuprebuilds.h"
#include "timesheet.h"
#include "userdetailreport.h"

#include "money.h"
#include "payrollsheet.h"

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
    void unusableContractsHarmNoOne_data() { fixture::names::backendRows(); }
    void unusableContractsHarmNoOne();
    void blankOrBadStartIsTheFirstOfJanuary_data();
    void blankOrBadStartIsTheFirstOfJanuary();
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

// Three lines of hours as a view prints them, or its words for none.
QStringList three(const QString &allowance, const QString &used, const QString &remaining)
{
    return {QStringLiteral("Holiday Allowance : ") + allowance,
            QStringLiteral("Holiday Used : ") + used,
            QStringLiteral("Holiday Remaining : ") + remaining};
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
    db.openShared();
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    RtvPreferences::setHolidayStart(QStringLiteral("01/01"));
    QFile::remove(programLogPath());
    db.addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Stores"), guidFor(1));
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
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        QTest::addRow("%s, empty", name) << int(backend) << QString() << false;
        QTest::addRow("%s, blank", name) << int(backend) << QStringLiteral(" ") << false;
        // Named once a run: each row its own text.
        QTest::addRow("%s, no day and month", name)
            << int(backend) << QStringLiteral("xx-%1").arg(QLatin1String(name)) << true;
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
    if (named)
        QVERIFY2(lines.first().contains(
                     QStringLiteral("HolidayStart \"%1\" is no day and month").arg(start)),
                 qPrintable(lines.first()));
}

QELM_TEST_MAIN(TstHolidayFigures)
#include "tst_holidayfigures.moc"
