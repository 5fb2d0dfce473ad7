#pragma once

// The holiday year 2026 (HolidayStart "01/01": 1 January to 31 December, 365
// days) of staff whose contract rows differ, worked out by hand, for
// tblHolidayStats, the time sheet's holiday figures and the staff detail
// report, which must all give the same allowance.
//
// | member       | contract rows (hours/shifts, own allowance) | year's hours         | days  |
// |--------------|---------------------------------------------|----------------------|-------|
// | Own Row      | 2023 on, 40/5, 200 (record 160)             | 200                  | 25    |
// | End To End   | to 30 Jun 40/5, from 1 Jul 30/5, none (160) | 160x181/365 +        | 160/6 |
// |              |                                             | 160x184/365 = 160    | 26.67 |
// | Overlap      | 2023 on 40/5 160; from 1 Jul 30/5 160, over | the later holds 1    | 26.67 |
// |              | the first                                   | Jul on: 160          |       |
// | New Terms    | to 31 May 40/5 160; from 1 Jun 40/5 80      | 160x151/365 +        | 113/8 |
// |              |                                             | 80x214/365 = 113.09: | 14.12 |
// |              |                                             | 113                  |       |
// | Late Start   | from 1 Apr 40/5, none (record 200)          | 200x275/365 = 150.68:| 18.88 |
// |              |                                             | 151                  |       |
// | Half Shift   | 2023 on, 40/5.5 (6 shifts), 160             | 160                  | 24    |
// | Part Time    | to 30 Jun 40/5 100; from 1 Jul 20/5 150     | 100x181/365 +        | 125/4 |
// |              |                                             | 150x184/365 = 125.21:| 31.25 |
// |              |                                             | 125 (each rounded:   |       |
// |              |                                             | 50 + 76 = 126)       |       |
//
// Days are the hours over the daily hours of the contract covering 15
// December 2026, to two places with halves to even (14.125 is 14.12, 18.875
// 18.88). Read with each row's share rounded to whole days at its own daily
// hours and the tracker record's allowance for every row, the table said
// 160, 158, 158, 160, 152, 160 and 160, and the time sheet the tracker
// record's 160 or 200 whatever the rows.

#include "fixture.h"

#include <QDate>
#include <QList>
#include <QVariant>

namespace holidayyear {

inline const QDate Today(2026, 12, 15);

struct Row
{
    QDate from;
    QDate to;
    int weeklyHours;
    QVariant weeklyShifts;
    QVariant allowance; // Null: the row holds none
};

struct Member
{
    QString id;
    QString name;
    int recordAllowance;
    QList<Row> rows;
    int available;
    double hoursPerDay; // of the contract covering Today
    QString days;
    QString weeklyShifts; // as the staff detail report prints them
};

inline const QList<Member> &members()
{
    using qelm::test::guidFor;
    static const QDate ever(2023, 1, 2);
    static const QDate never(2030, 12, 31);
    static const QList<Member> list = {
        {guidFor(301),
         QStringLiteral("Own Row"),
         160,
         {{ever, never, 40, 5, 200}},
         200,
         8,
         "25",
         "5"},
        {guidFor(302),
         QStringLiteral("End To End"),
         160,
         {{QDate(2026, 1, 1), QDate(2026, 6, 30), 40, 5, QVariant()},
          {QDate(2026, 7, 1), never, 30, 5, QVariant()}},
         160,
         6,
         "26.67",
         "5"},
        {guidFor(303),
         QStringLiteral("Overlap"),
         160,
         {{ever, never, 40, 5, 160}, {QDate(2026, 7, 1), never, 30, 5, 160}},
         160,
         6,
         "26.67",
         "5"},
        {guidFor(304),
         QStringLiteral("New Terms"),
         160,
         {{ever, QDate(2026, 5, 31), 40, 5, 160}, {QDate(2026, 6, 1), never, 40, 5, 80}},
         113,
         8,
         "14.12",
         "5"},
        {guidFor(305),
         QStringLiteral("Late Start"),
         200,
         {{QDate(2026, 4, 1), never, 40, 5, QVariant()}},
         151,
         8,
         "18.88",
         "5"},
        {guidFor(306),
         QStringLiteral("Half Shift"),
         160,
         {{ever, never, 40, 5.5, 160}},
         160,
         40.0 / 6,
         "24",
         "6"},
        {guidFor(307),
         QStringLiteral("Part Time"),
         160,
         {{ever, QDate(2026, 6, 30), 40, 5, 100}, {QDate(2026, 7, 1), never, 20, 5, 150}},
         125,
         4,
         "31.25",
         "5"},
    };
    return list;
}

// The member's contract rows (the staff and tracker rows are the test's).
inline void addContracts(qelm::db::Connection &c, const Member &m)
{
    int n = 0;
    for (const Row &row : m.rows) {
        c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                 "EndDate, WeeklyHours, WeeklyShifts, HolidayAllowance, "
                                 "AnnualSalary, HourlyRate, ShiftDeleted) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                  {QStringLiteral("%1-%2").arg(m.id).arg(++n), m.id, fixture::dayNumber(row.from),
                   fixture::dayNumber(row.to), row.weeklyHours, row.weeklyShifts, row.allowance});
    }
}

} // namespace holidayyear
