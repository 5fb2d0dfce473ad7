// One holiday year in every view: tblHolidayStats after the tracker's start,
// a time sheet ending today and the staff detail report give each member the
// same allowance, use and remainder for the year that holds today, whatever
// year a holiday lies in (holidaysacrossyears.h), with the holiday year
// starting on 1 January or after today, on SQLite and on PostgreSQL.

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
};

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

QELM_TEST_MAIN(TstHolidayFigures)
#include "tst_holidayfigures.moc"
