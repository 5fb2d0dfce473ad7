#pragma once

// One day of one staff member, read by every view that counts attendance:
// the weekly grid, the roster summary, the time sheet, the day view and the
// day state each give their figure of the day through the one attendance
// class. The table says what the day is and where a view has always shown it
// its own way (an absence the grid and the day view show instead of the
// swipes, the time sheet's state read from its hh:mm columns); the core's
// tests check the figures, the day view's tests its window, on the same days.

#include "fixture.h"

#include "attendanceday.h"

#include <QTest>
#include <QTime>

namespace attendancedaycases {

inline const QString Member = qelm::test::guidFor(1);

// "hh:mm:ss" on the Tuesday, "+hh:mm:ss" on the Wednesday.
inline QStringList plainTimes(const QStringList &times)
{
    QStringList plain;
    for (const QString &t : times)
        plain << (t.startsWith(QLatin1Char('+')) ? t.mid(1) : t);
    return plain;
}

// Codes in and out in turn unless given.
inline QList<qelm::AttendanceDay::Swipe> swipesOf(const QStringList &times,
                                                  const QList<int> &codes = {})
{
    QList<qelm::AttendanceDay::Swipe> swipes;
    const QStringList plain = plainTimes(times);
    for (qsizetype i = 0; i < times.size(); ++i) {
        swipes.append({fixture::dayNumber(fixture::Tuesday)
                           + (times.at(i).startsWith(QLatin1Char('+')) ? 1 : 0),
                       plain.at(i), i < codes.size() ? codes.at(i) : (i % 2 == 0 ? 1 : 2)});
    }
    return swipes;
}

inline QStringList everyQuarter(int count)
{
    QStringList times;
    for (int i = 0; i < count; ++i)
        times << QTime(6, 0).addSecs(i * 900).toString(QStringLiteral("HH:mm:ss"));
    return times;
}

// The days, as the columns of a test's data.
inline void addRows()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<int>("allowance");
    // The day as the class counts it: first in to last out, first to last
    // swipe, and the state, against 40 hours over 5 shifts.
    QTest::addColumn<int>("worked");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("state");
    // The time sheet line's state, read from its hh:mm in and out columns.
    QTest::addColumn<int>("sheetState");

    const QList<int> inOut;
    QTest::newRow("attended") << QStringList{"08:00:00", "16:00:00"} << inOut << false << 0 << 480
                              << 480 << 6 << 6;
    // Breaks stay in the day everywhere.
    QTest::newRow("breaks") << QStringList{"08:00:00", "12:00:00", "12:30:00", "16:30:00"} << inOut
                            << false << 0 << 510 << 510 << 3 << 3;
    // The time sheet's times fall on no day, so no overtime covers them.
    QTest::newRow("overtime") << QStringList{"08:00:00", "17:00:00"} << inOut << false << 1 << 540
                              << 540 << 2 << 3;
    // A night read from times alone ends on the next day on the sheet too.
    QTest::newRow("night shift") << QStringList{"22:00:00", "+06:00:00"} << inOut << false << 0
                                 << 480 << 480 << 6 << 6;
    QTest::newRow("across midnight with a break")
        << QStringList{"18:00:00", "23:50:00", "+00:10:00", "+02:00:00"} << inOut << false << 0
        << 480 << 480 << 6 << 6;
    QTest::newRow("lone in-swipe")
        << QStringList{"08:00:00"} << inOut << false << 0 << 0 << 0 << 5 << 5;
    // The grid and the state end the day at the last out; the others at
    // the last swipe.
    QTest::newRow("missing last out") << QStringList{"08:00:00", "12:00:00", "12:30:00"} << inOut
                                      << false << 0 << 240 << 270 << 4 << 4;
    QTest::newRow("50 swipes") << everyQuarter(50) << inOut << false << 0 << 735 << 735 << 3 << 3;
    QTest::newRow("codes of an analysed lunch")
        << QStringList{"08:00:00", "12:00:00", "13:00:00", "16:00:00"} << QList<int>{1, 3, 3, 2}
        << false << 0 << 480 << 480 << 6 << 6;
    // The grid and the day view show the absence, not the swipes.
    QTest::newRow("absence") << QStringList{"08:00:00", "16:00:00"} << inOut << true << 0 << 480
                             << 480 << 6 << 6;
    // A whole day everywhere, the summary and the sheet too.
    QTest::newRow("a whole day round")
        << QStringList{"08:00:00", "+08:00:00"} << inOut << false << 0 << 1440 << 1440 << 3 << 3;
    // Two doors' files and a late one: the swipes in the order they
    // arrived, read in the order they were made, 07:45 to 16:30.
    QTest::newRow("swipes stored as they arrived")
        << QStringList{"10:00:00", "10:15:00", "08:00:00", "16:30:00", "07:45:00"}
        << QList<int>{2, 1, 1, 2, 1} << false << 0 << 525 << 525 << 3 << 3;
    // An in and an out more than a whole day apart are two forgotten
    // swipes: no hours anywhere. (The sheet colours its line from its two
    // times alone, which read as a day.)
    QTest::newRow("an in and an out 33 hours apart")
        << QStringList{"08:00:00", "+17:00:00"} << inOut << false << 0 << 0 << 0 << 5 << 3;
    // An out-swipe that closes nothing, and an in that nothing closes.
    QTest::newRow("out then in") << QStringList{"06:00:00", "22:00:00"} << QList<int>{2, 1} << false
                                 << 0 << 0 << 0 << 5 << 3;
}

// The member with a week's contract and the Tuesday's roster row (a "+" time
// on the Wednesday), the day's absence and its overtime allowance in hours.
inline void fill(fixture::StaffDatabase &db, const QStringList &times, const QList<int> &codes,
                 bool absent, int allowance)
{
    using fixture::dayNumber;
    using fixture::Tuesday;
    db.addStaff(Member, QStringLiteral("Nell Ward"));
    db.addShift(Member, fixture::Monday, fixture::Monday.addDays(6));
    db.addDay(Member, Tuesday, plainTimes(times), codes);
    for (qsizetype i = 0; i < times.size(); ++i) {
        if (times.at(i).startsWith(QLatin1Char('+'))) {
            db.c().execute(QStringLiteral("UPDATE tblRoster SET %1 = %1 + 1")
                               .arg(QStringLiteral("SwipeDate%1").arg(i + 1)));
        }
    }
    if (absent)
        db.addAbsence(Member, Tuesday, Tuesday, 2);
    if (allowance) {
        db.c().execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, "
                                      "EndDate, Amount, AmountType, Deleted) "
                                      "VALUES (1, ?, ?, ?, ?, 1, 0)"), // minutes a day
                       {Member, dayNumber(Tuesday), dayNumber(Tuesday), allowance * 60});
    }
}

// A Tuesday of 08:00 in, 12:00 in and 16:00 out whose second slot's
// SwipeDate is blanks alone (an older program's or a hand edit's): that slot
// holds no swipe and hides none after it.
inline void fillBlankSlot(fixture::StaffDatabase &db)
{
    db.addStaff(Member, QStringLiteral("Nell Ward"));
    db.addShift(Member, fixture::Monday, fixture::Monday.addDays(6));
    db.addDay(Member, fixture::Tuesday,
              {QStringLiteral("08:00:00"), QStringLiteral("12:00:00"), QStringLiteral("16:00:00")},
              {1, 1, 2});
    db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeDate2 = ?"), {QStringLiteral(" \t")});
}

} // namespace attendancedaycases
