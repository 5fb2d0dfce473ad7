// The start-up rebuilds on each backend: the holiday statistics and the
// roster summary of small fixtures, an incremental start that gives the same
// summary as a whole rebuild, a night's two days carried into a later week
// redone alone, and what a failing roster row leaves.

#include "fixture.h"
#include "holidayyear.h"
#include "testmain.h"

#include "holidaystats.h"
#include "rostersummary.h"
#include "startuprebuilds.h"

#include "platform/core/clock.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace qelm;

namespace rebuilds {

using namespace fixture::names;

QStringList tableRows(Connection &c, const QString &table, const QString &order)
{
    QStringList rows;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList summary(StaffDatabase &db)
{
    return tableRows(db.c(), QStringLiteral("tblRosterSummary"),
                     QStringLiteral("UserID, WeekCommencing"));
}

// A summary row's columns by name.
QVariantMap summaryRow(StaffDatabase &db, const QString &userId, const QString &week)
{
    QSqlQuery q = db.c().query(QStringLiteral("SELECT * FROM tblRosterSummary WHERE UserID = ? "
                                              "AND WeekCommencing = ?"),
                               {userId, week});
    QVariantMap row;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i).toLower(), q.value(i));
    }
    return row;
}

} // namespace rebuilds

class TstRebuilds : public QObject
{
    Q_OBJECT

private slots:
    void holidayYear();
    void holidayStatistics_data() { test::backendRows(); }
    void holidayStatistics();
    void holidayStatisticsByContract_data() { test::backendRows(); }
    void holidayStatisticsByContract();
    void holidayAllowanceOfTheYear_data() { test::backendRows(); }
    void holidayAllowanceOfTheYear();
    void summaryRows_data() { test::backendRows(); }
    void summaryRows();
    void incrementalStartEqualsWholeRebuild_data() { test::backendRows(); }
    void incrementalStartEqualsWholeRebuild();
    void nightPairCarriedIntoLaterWeek_data() { test::backendRows(); }
    void nightPairCarriedIntoLaterWeek();
    void failingRowKeepsEarlierWeeks();
    void logHoldsEachWeekOnce_data() { test::backendRows(); }
    void logHoldsEachWeekOnce();
};

// The holiday year that holds today, whether its start has come this
// calendar year or not.
void TstRebuilds::holidayYear()
{
    using namespace rebuilds;
    const auto year = [](const QString &start, const QDate &today) {
        const HolidayAllowance::Year span = HolidayStats::holidayYear(start, today);
        return QStringList{QDate(1980, 1, 1).addDays(span.first).toString(Qt::ISODate),
                           QDate(1980, 1, 1).addDays(span.next).toString(Qt::ISODate)};
    };
    const QDate today(2026, 12, 16);
    QCOMPARE(year(QStringLiteral("01/01"), today), (QStringList{"2026-01-01", "2027-01-01"}));
    QCOMPARE(year(QStringLiteral("01/04"), today), (QStringList{"2026-04-01", "2027-04-01"}));
    QCOMPARE(year(QStringLiteral("20/12"), today), (QStringList{"2025-12-20", "2026-12-20"}));
    QCOMPARE(year(QStringLiteral("16/12"), today), (QStringList{"2026-12-16", "2027-12-16"}));
    QCOMPARE(year(QStringLiteral("01/04"), QDate(2026, 3, 31)),
             (QStringList{"2025-04-01", "2026-04-01"}));
    // Blank, or no day and month: the year from 1 January.
    for (const char *start : {"", "  ", "Easter", "1/13", "32/1", "01/04/2026"})
        QCOMPARE(year(QString::fromLatin1(start), today),
                 (QStringList{"2026-01-01", "2027-01-01"}));
}

void TstRebuilds::holidayStatistics()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    ScopedClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    const QDate jan1(2026, 1, 1);
    const QDate dec31(2026, 12, 31);
    // 160 hours a year at 8 hours a shift: 20 days, 160 hours.
    for (int n = 1; n <= 4; ++n) {
        db.addStaff(guidFor(n), QStringLiteral("Member %1").arg(n));
        db.addShift(guidFor(n), jan1, QDate(2027, 1, 1));
    }
    // Monday midnight to Friday midnight is four working days at 8 hours;
    // Monday to Friday 09:00 to 17:00 is five, 40 hours, not the clock's 104;
    // one of 09:00 to 13:30 adds 4.5 hours, rounded to 4.
    db.addAbsence(guidFor(2), Monday, Monday.addDays(4), 2);
    db.addAbsence(guidFor(3), Monday, Monday, 2, QStringLiteral("09:00:00"),
                  QStringLiteral("13:30:00"));
    db.addAbsence(guidFor(3), Monday.addDays(1), Monday.addDays(2), 1); // sick: not counted
    db.addAbsence(guidFor(4), Monday, Monday.addDays(4), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));
    // A shift row of someone without a tracker record gets no row, and the
    // members after it theirs.
    db.addShift(guidFor(8), jan1, dec31);
    db.addStaff(guidFor(9), QStringLiteral("After the record missing"));
    db.addShift(guidFor(9), jan1, dec31);

    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    QCOMPARE(tableRows(db.c(), QStringLiteral("tblHolidayStats"), QStringLiteral("UserID")),
             (QStringList{guidFor(1) + "|160|0|160", guidFor(2) + "|160|32|128",
                          guidFor(3) + "|160|4|156", guidFor(4) + "|160|40|120",
                          guidFor(9) + "|160|0|160"}));

    // Nothing changed: the next start leaves the table; a changed absence
    // or a new holiday year makes it again.
    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Nothing);
    // Figures an earlier version of the tracker counted (rules 4: every year's holidays as
    // this year's; 5: a table the first member without shifts ended; 6: each week's shifts
    // taken holiday by holiday, a rebuild a holiday without a readable day stopped) are
    // counted again once.
    const HolidayAllowance::Year year =
        HolidayStats::holidayYear(QStringLiteral("01/01"), Clock::today());
    for (const int rules : {4, 5, 6}) {
        db.c().execute(
            QStringLiteral("UPDATE tblRebuildState SET Value = ? WHERE Item = 'HolidayYear'"),
            {QStringLiteral("%1/%2 rules %3").arg(year.first).arg(year.next).arg(rules)});
        QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()),
                 StartupRebuilds::Done::Whole);
        QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()),
                 StartupRebuilds::Done::Nothing);
    }
    db.c().execute(QStringLiteral("UPDATE tblAbsences SET Deleted = -1 WHERE UserID = ?"),
                   {guidFor(2)});
    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    QCOMPARE(db.value(QStringLiteral("SELECT HolidayUsedThisYear FROM tblHolidayStats WHERE "
                                     "UserID = ?"),
                      {guidFor(2)})
                 .toInt(),
             0);
    QCOMPARE(StartupRebuilds::holidayStats(db.c(), QDate(2027, 2, 1)),
             StartupRebuilds::Done::Whole);
}

// Overlapping contract rows share the year's days out as every view does
// (the row that began later holds the days they share), and fractional
// weekly shifts are read whole, on both backends.
void TstRebuilds::holidayStatisticsByContract()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    ScopedClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    const QDate jan1(2026, 1, 1);
    const QDate next(2027, 1, 1);
    for (int n = 1; n <= 4; ++n)
        db.addStaff(guidFor(n), QStringLiteral("Member %1").arg(n), {}, {}, 40, n == 3 ? 5.5 : 5);
    // | member | rows (day numbers as differences)   | days held x rate       | hours |
    // |--------|-------------------------------------|------------------------|-------|
    // | 1      | Jan 1 on, and Jun 1 on (same terms) | 151 x 0.054795 = 8.27: |       |
    // |        |                                     | 8; 214 x it = 11.73: 12| 160   |
    // | 2      | 2025 on, and Jun 2025 on            | the later: 365: 20     | 160   |
    // | 3      | 40 hours over 5.5 shifts: 6, 6.67 a | 365 x 0.065753 = 24.0: | 160   |
    // |        | day; Mon-Sat holiday: 6 days, 40 h  | 24                     |       |
    // | 4      | Jan 1 on at 8 h a day; 1 Mar to 30  | 160 a year over 304 +  | 160   |
    // |        | Apr at 20 hours, 4 h a day          | 61 days, whatever the  |       |
    // |        |                                     | daily hours            |       |
    // Read row by row each over its whole span: 320, 320, 160 with 36 used
    // (5.5 shifts truncated to 5 days) and 200 + 28 = 228; each row's share
    // rounded to whole days at its own daily hours, member 4 had 136 + 28.
    db.addShift(guidFor(1), jan1, next);
    db.addShift(guidFor(1), QDate(2026, 6, 1), next);
    db.addShift(guidFor(2), QDate(2025, 1, 1), QDate(2030, 12, 31));
    db.addShift(guidFor(2), QDate(2025, 6, 1), QDate(2030, 12, 31));
    db.addShift(guidFor(3), jan1, next, 40, 5.5);
    db.addAbsence(guidFor(3), Monday, Monday.addDays(6), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("09:00:00"));
    db.addShift(guidFor(4), jan1, next);
    db.addShift(guidFor(4), QDate(2026, 3, 1), QDate(2026, 4, 30), 20);

    HolidayStats::rebuild(db.c(), Clock::today());
    QCOMPARE(tableRows(db.c(), QStringLiteral("tblHolidayStats"), QStringLiteral("UserID")),
             (QStringList{guidFor(1) + "|160|0|160", guidFor(2) + "|160|0|160",
                          guidFor(3) + "|160|40|120", guidFor(4) + "|160|0|160"}));
}

// The year's allowance of staff whose contract rows differ
// (holidayyear.h): each row's own allowance, else the tracker record's, over
// the days it holds, rounded once.
void TstRebuilds::holidayAllowanceOfTheYear()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    ScopedClock clock(QDateTime(holidayyear::Today, QTime(9, 0)));
    QStringList expected;
    for (const holidayyear::Member &m : holidayyear::members()) {
        db.addStaff(m.id, m.name, {}, {}, 40, 5, m.recordAllowance);
        holidayyear::addContracts(db.c(), m);
        expected << QStringLiteral("%1|%2|0|%2").arg(m.id).arg(m.available);
    }
    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    QCOMPARE(tableRows(db.c(), QStringLiteral("tblHolidayStats"), QStringLiteral("UserID")),
             expected);
}

void TstRebuilds::summaryRows()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    const QString a = guidFor(1);
    const QString b = guidFor(2);
    db.addStaff(a, QStringLiteral("A"));
    db.addStaff(b, QStringLiteral("B"));
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Whole);
    QVERIFY(summary(db).isEmpty());

    db.addShift(a, Monday, Monday.addDays(4), 40, 5, 7.25);
    db.addDay(a, Monday, {QStringLiteral("08:30:00"), QStringLiteral("17:00:00")});
    db.addDay(a, Monday.addDays(1), {QStringLiteral("09:00:00")});
    db.addDay(a, Monday.addDays(2),
              {QStringLiteral("08:00:00"), QStringLiteral("12:00:00"), QStringLiteral("12:30:00"),
               QStringLiteral("17:00:00")});
    // Saturday and Sunday fall into two weeks; fifty swipes end at the last.
    db.addDay(b, Monday.addDays(5), {QStringLiteral("10:00:00"), QStringLiteral("11:00:00")});
    QStringList fifty;
    for (int i = 0; i < 50; ++i)
        fifty << QTime(7, 0).addSecs(i * 120).toString(QStringLiteral("HH:mm:ss"));
    db.addDay(b, Monday.addDays(6), fifty);
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Changed);

    QVariantMap row = summaryRow(db, a, QStringLiteral("2026-03-02"));
    QCOMPARE(row.value("mondaytimestart").toString(), QStringLiteral("08:30"));
    QCOMPARE(row.value("mondaytimeend").toString(), QStringLiteral("17:00"));
    QCOMPARE(row.value("tuesdaytimestart").toString(), QStringLiteral("09:00"));
    QCOMPARE(row.value("tuesdaytimeend").toString(), QStringLiteral("-"));
    QCOMPARE(row.value("wednesdaytimeend").toString(), QStringLiteral("17:00"));
    QVERIFY(row.value("thursdaytimestart").isNull());
    // 510 + 540 minutes; the breaks inside a day are not deducted.
    QCOMPARE(row.value("totalhours").toString(), QStringLiteral("17.5"));
    QCOMPARE(row.value("hourlyrate").toString(), QStringLiteral("7.25"));
    QCOMPARE(row.value("total").toString(), QStringLiteral("126.875"));

    row = summaryRow(db, b, QStringLiteral("2026-03-02"));
    QCOMPARE(row.value("saturdaytimestart").toString(), QStringLiteral("10:00"));
    QCOMPARE(row.value("totalhours").toString(), QStringLiteral("1"));
    QVERIFY(row.value("hourlyrate").isNull());
    QVERIFY(row.value("total").isNull());
    row = summaryRow(db, b, QStringLiteral("2026-03-09"));
    QCOMPARE(row.value("sundaytimestart").toString(), QStringLiteral("07:00"));
    QCOMPARE(row.value("sundaytimeend").toString(), QStringLiteral("08:38"));
    QCOMPARE(row.value("totalhours").toString(), QStringLiteral("1.633"));
    QCOMPARE(summary(db).size(), 3);
}

void TstRebuilds::incrementalStartEqualsWholeRebuild()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    const QString a = guidFor(1);
    const QString b = guidFor(2);
    const QString c = guidFor(3);
    for (const QString &id : {a, b, c})
        db.addStaff(id, id);
    db.addShift(a, Monday.addDays(-28), Monday.addDays(28), 40, 5, 8.5);
    db.addShift(b, Monday.addDays(-28), Monday.addDays(28), 40, 5, 10);
    db.addShift(c, Monday.addDays(-28), Monday.addDays(28), 40, 5, 12);
    for (int week = -2; week <= 1; ++week) {
        for (int d = 0; d < 5; ++d) {
            db.addDay(a, Monday.addDays(7 * week + d),
                      {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
        }
    }
    // B's weeks have single swipes only, so they look their rate up with
    // the days of the pair before them: A's last, then B's own.
    db.addDay(b, Monday, {QStringLiteral("09:00:00")});
    db.addDay(b, Monday.addDays(7), {QStringLiteral("09:00:00")});
    db.addDay(c, Monday.addDays(3), {QStringLiteral("07:00:00"), QStringLiteral("15:00:00")});
    // A Sunday's out-swipe whose Saturday in comes in a later file.
    db.addDay(c, Monday.addDays(6), {QStringLiteral("06:00:00")}, {2});
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Whole);
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Nothing);
    // A summary an earlier version of the tracker counted (its mark says only "True") is
    // counted again whole once under today's rules.
    db.c().execute(QStringLiteral("UPDATE tblRebuildState SET Value = 'True' "
                                  "WHERE Item = 'SummaryComplete'"));
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Whole);
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Nothing);

    // New swipes (a new day, one more swipe in a day's row, and the in of a
    // night whose out is in the next week), an edited hourly rate and a
    // deleted roster row.
    db.addDay(c, Monday.addDays(4), {QStringLiteral("07:00:00"), QStringLiteral("13:00:00")});
    db.addDay(c, Monday.addDays(5), {QStringLiteral("22:00:00")});
    db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeDate2 = SwipeDate1, "
                                  "SwipeTime2 = '11:30:00', SwipeCode2 = 2 WHERE UserID = ? "
                                  "AND SwipeDate1 = ?"),
                   {b, dayNumber(Monday.addDays(7))});
    db.c().execute(QStringLiteral("UPDATE tblWeeklyShifts SET HourlyRate = 9.75 WHERE UserID = ?"),
                   {a});
    db.c().execute(QStringLiteral("DELETE FROM tblRoster WHERE UserID = ? AND SwipeDate1 >= ?"),
                   {a, dayNumber(Monday.addDays(7))});
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Changed);
    const QStringList incremental = summary(db);

    RosterSummary(db.c()).rebuildWhole();
    QCOMPARE(incremental, summary(db));
    QCOMPARE(summaryRow(db, b, QStringLiteral("2026-03-09")).value("hourlyrate").toString(),
             QStringLiteral("10"));
}

// A week of single swipes looks its rate up with the days of the last pair
// before it, the contract covering both; redone alone, it reads that pair
// back from the bookkeeping. A night's pair holds two days, and each of the
// member's three contracts covers a different set of them: the night
// Wednesday 4 March 22:00 to Thursday 06:00 (8 hours) is covered whole only
// by the standing contract at 8.50 (8 x 8.50 = 68); Wednesday alone would
// take the later one at 10, ended that day, Thursday alone the one at 12
// begun that day.
void TstRebuilds::nightPairCarriedIntoLaterWeek()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    const QString m = guidFor(1);
    const QDate night = Monday.addDays(2);
    db.addStaff(m, QStringLiteral("M"));
    db.addShift(m, QDate(2026, 2, 2), QDate(2026, 4, 30), 40, 5, 8.5);
    db.addShift(m, QDate(2026, 2, 16), night, 40, 5, 10);
    db.addShift(m, night.addDays(1), QDate(2026, 4, 30), 40, 5, 12);
    db.addDay(m, night, {QStringLiteral("22:00:00")}, {1});
    db.addDay(m, night.addDays(1), {QStringLiteral("06:00:00")}, {2});
    db.addDay(m, Monday.addDays(8), {QStringLiteral("09:00:00")});
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Whole);
    const auto figures = [&db, &m](const QString &week) {
        const QVariantMap row = summaryRow(db, m, week);
        return QStringList{row.value("totalhours").toString(), row.value("hourlyrate").toString(),
                           row.value("total").toString()};
    };
    QCOMPARE(figures(QStringLiteral("2026-03-02")), (QStringList{"8", "8.5", "68"}));
    QCOMPARE(figures(QStringLiteral("2026-03-09")), (QStringList{"0", "8.5", "0"}));

    // Another single swipe redoes the week of 9 March alone (its Wednesday
    // shows it was redone); the night's week stays as it was.
    db.addDay(m, Monday.addDays(9), {QStringLiteral("09:00:00")});
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Changed);
    QCOMPARE(summaryRow(db, m, QStringLiteral("2026-03-09")).value("wednesdaytimestart").toString(),
             QStringLiteral("09:00"));
    QCOMPARE(figures(QStringLiteral("2026-03-09")), (QStringList{"0", "8.5", "0"}));
    const QStringList incremental = summary(db);
    RosterSummary(db.c()).rebuildWhole();
    QCOMPARE(incremental, summary(db));
}

void TstRebuilds::failingRowKeepsEarlierWeeks()
{
    using namespace rebuilds;
    StaffDatabase db;
    for (int n = 1; n <= 3; ++n) {
        db.addStaff(guidFor(n), QStringLiteral("M%1").arg(n));
        db.addDay(guidFor(n), Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    }
    db.c().execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeTime1) VALUES (?, "
                                  "'08:00:00')"),
                   {guidFor(2)});
    QVERIFY_THROWS_EXCEPTION(VbError, StartupRebuilds::rosterSummary(db.c()));
    QCOMPARE(summary(db).size(), 1);
    QVERIFY(summary(db).first().startsWith(guidFor(1)));
    // The next start rebuilds whole again and meets the same row.
    QVERIFY_THROWS_EXCEPTION(VbError, StartupRebuilds::rosterSummary(db.c()));
    db.c().execute(QStringLiteral("DELETE FROM tblRoster WHERE SwipeDate1 IS NULL"));
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Whole);
    QCOMPARE(summary(db).size(), 3);
}

// The log holds a member's Monday to Friday once as the week's Monday,
// however many of their rows are written, a Saturday and a Sunday as
// themselves, the day a row leaves as well as the one it joins, and a row
// without a day; the start that reads it gives the whole rebuild's summary.
void TstRebuilds::logHoldsEachWeekOnce()
{
    using namespace rebuilds;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    const QString a = guidFor(1);
    const QString b = guidFor(2);
    db.addStaff(a, QStringLiteral("A"));
    db.addStaff(b, QStringLiteral("B"));
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Whole);

    // A's Monday to Friday, then ten more swipes into Monday's row; B's
    // Saturday (the same week, Sunday 1 March to Saturday 7 March) and
    // Sunday 8 March (the next), then B's Saturday row moved to Tuesday
    // 17 March (the week from Sunday 15 March).
    for (int d = 0; d < 5; ++d)
        db.addDay(a, Monday.addDays(d), {QStringLiteral("08:00:00")});
    for (int slot = 2; slot <= 11; ++slot) {
        db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeDate%1 = SwipeDate1, "
                                      "SwipeTime%1 = '17:00:00', SwipeCode%1 = 2 WHERE UserID = ? "
                                      "AND SwipeDate1 = ?")
                           .arg(slot),
                       {a, dayNumber(Monday)});
    }
    db.addDay(b, QDate(2026, 3, 7), {QStringLiteral("09:00:00"), QStringLiteral("13:00:00")});
    db.addDay(b, QDate(2026, 3, 8), {QStringLiteral("09:00:00"), QStringLiteral("13:00:00")});
    const QString day = QString::number(dayNumber(QDate(2026, 3, 17)));
    db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeDate1 = %1, SwipeDate2 = %1 "
                                  "WHERE UserID = ? AND SwipeDate1 = ?")
                       .arg(day),
                   {b, dayNumber(QDate(2026, 3, 7))});
    // The roster's kinds (the staff's tracker records logged a holiday
    // input too).
    const auto logged = [&db] {
        QStringList rows;
        QSqlQuery q = db.c().query(
            QStringLiteral("SELECT Kind, DayNumber, UserID FROM tblRebuildChanges WHERE Kind IN "
                           "(1, 4) ORDER BY Kind, DayNumber, UserID"));
        while (q.next()) {
            rows << QStringLiteral("%1|%2|%3")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }
        return rows;
    };
    // Day numbers count from 1 January 1980: Sunday 1 March 2026 is day
    // 16861, so Monday 2 March is 16862, Saturday 7 March 16867, Sunday 8
    // March 16868 and Monday 16 March 16876.
    QCOMPARE(logged(),
             QStringList({QStringLiteral("1|16862|") + a, QStringLiteral("1|16867|") + b,
                          QStringLiteral("1|16868|") + b, QStringLiteral("1|16876|") + b}));

    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Changed);
    QVERIFY(logged().isEmpty());
    QStringList incremental = summary(db);
    QCOMPARE(incremental.size(), 3);
    RosterSummary(db.c()).rebuildWhole();
    QCOMPARE(incremental, summary(db));

    // The row moved on to Thursday 26 March (Monday 23 March is 16883):
    // the week it leaves is logged as well as the one it joins.
    db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeDate1 = ?, SwipeDate2 = ? WHERE "
                                  "UserID = ? AND SwipeDate1 = ?"),
                   {dayNumber(QDate(2026, 3, 26)), dayNumber(QDate(2026, 3, 26)), b,
                    dayNumber(QDate(2026, 3, 17))});
    QCOMPARE(logged(),
             QStringList({QStringLiteral("1|16876|") + b, QStringLiteral("1|16883|") + b}));
    QCOMPARE(StartupRebuilds::rosterSummary(db.c()), StartupRebuilds::Done::Changed);
    incremental = summary(db);
    QVERIFY(incremental.last().contains(QStringLiteral("2026-03-23")));
    RosterSummary(db.c()).rebuildWhole();
    QCOMPARE(incremental, summary(db));

    // A row without a day: its own kind, once, whoever's.
    for (int n = 0; n < 2; ++n) {
        db.c().execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeTime1) VALUES (?, "
                                      "'08:00:00')"),
                       {a});
    }
    QCOMPARE(logged(), QStringList({QStringLiteral("4|0|") + a}));
}

QELM_TEST_MAIN(TstRebuilds)
#include "tst_rebuilds.moc"
