#pragma once

// One day of one staff member, read by every view that counts attendance:
// the weekly grid, the roster summary, the time sheet, the day view and the
// day state each give their figure of the day through the one attendance
// class, the same worked time in each. The table says what the day is and
// what the grid's cell shows (an absence beside the swipes); the core's tests
// check the figures, the day view's tests its window, on the same days.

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
    // The day as every view counts it: its shifts' minutes (a swipe that
    // pairs with nothing adds none), and its state against 40 hours over 5
    // shifts.
    QTest::addColumn<int>("worked");
    QTest::addColumn<int>("state");
    // The weekly grid's cell.
    QTest::addColumn<QString>("cell");

    const QList<int> inOut;
    QTest::newRow("attended") << QStringList{"08:00:00", "16:00:00"} << inOut << false << 0 << 480
                              << 6 << "8 - 4";
    // Breaks stay in the day everywhere.
    QTest::newRow("breaks") << QStringList{"08:00:00", "12:00:00", "12:30:00", "16:30:00"} << inOut
                            << false << 0 << 510 << 3 << "8 - 4";
    QTest::newRow("overtime") << QStringList{"08:00:00", "17:00:00"} << inOut << false << 1 << 540
                              << 2 << "8 - 5";
    QTest::newRow("night shift") << QStringList{"22:00:00", "+06:00:00"} << inOut << false << 0
                                 << 480 << 6 << "10 - 6";
    QTest::newRow("across midnight with a break")
        << QStringList{"18:00:00", "23:50:00", "+00:10:00", "+02:00:00"} << inOut << false << 0
        << 480 << 6 << "6 - 2";
    QTest::newRow("lone in-swipe")
        << QStringList{"08:00:00"} << inOut << false << 0 << 0 << 5 << "8 - ?";
    // The in after the last out pairs with nothing: the shift before it
    // counts, and the day is a swipe error.
    QTest::newRow("missing last out") << QStringList{"08:00:00", "12:00:00", "12:30:00"} << inOut
                                      << false << 0 << 240 << 5 << "8 - 12";
    QTest::newRow("unclosed evening in") << QStringList{"08:00:00", "20:00:00", "21:00:00"} << inOut
                                         << false << 0 << 720 << 5 << "8 - 8";
    QTest::newRow("stray out before the shift")
        << QStringList{"07:00:00", "09:00:00", "17:00:00"} << QList<int>{2, 1, 2} << false << 0
        << 480 << 5 << "9 - 5";
    QTest::newRow("50 swipes") << everyQuarter(50) << inOut << false << 0 << 735 << 3 << "6 - 6";
    QTest::newRow("codes of an analysed lunch")
        << QStringList{"08:00:00", "12:00:00", "13:00:00", "16:00:00"} << QList<int>{1, 3, 3, 2}
        << false << 0 << 480 << 6 << "8 - 4";
    // A break of up to 75 minutes on the clock stays in its shift; a
    // longer pause ends it, and the time between two shifts is not worked.
    QTest::newRow("a long lunch") << QStringList{"08:00:00", "12:00:00", "13:15:00", "17:00:00"}
                                  << inOut << false << 0 << 540 << 3 << "8 - 5";
    QTest::newRow("two shifts") << QStringList{"08:00:00", "12:00:00", "13:16:00", "17:00:00"}
                                << inOut << false << 0 << 464 << 4 << "8 - 5";
    QTest::newRow("a day shift and a night")
        << QStringList{"07:30:00", "15:30:00", "22:00:00", "+06:00:00"} << inOut << false << 0
        << 960 << 3 << "7 - 6";
    // Worked time counts beside an absence, which the grid and the day
    // view show beside it.
    QTest::newRow("absence") << QStringList{"08:00:00", "16:00:00"} << inOut << true << 0 << 480
                             << 6 << "8 - 4 Holiday";
    QTest::newRow("sent home") << QStringList{"08:00:00", "13:00:00"} << inOut << true << 0 << 300
                               << 4 << "8 - 1 Holiday";
    QTest::newRow("absence and a lone in")
        << QStringList{"08:00:00"} << inOut << true << 0 << 0 << 5 << "8 - ? Holiday";
    // A whole day everywhere, the summary and the sheet too.
    QTest::newRow("a whole day round")
        << QStringList{"08:00:00", "+08:00:00"} << inOut << false << 0 << 1440 << 3 << "8 - 8";
    // Two doors' files and a late one: the swipes in the order they
    // arrived, read in the order they were made, 07:45 to 16:30.
    QTest::newRow("swipes stored as they arrived")
        << QStringList{"10:00:00", "10:15:00", "08:00:00", "16:30:00", "07:45:00"}
        << QList<int>{2, 1, 1, 2, 1} << false << 0 << 525 << 3 << "7 - 4";
    // An in and an out more than a whole day apart are two forgotten
    // swipes: no hours anywhere.
    QTest::newRow("an in and an out 33 hours apart")
        << QStringList{"08:00:00", "+17:00:00"} << inOut << false << 0 << 0 << 5 << "8 - 5";
    // An out-swipe that closes nothing, and an in that nothing closes.
    QTest::newRow("out then in") << QStringList{"06:00:00", "22:00:00"} << QList<int>{2, 1} << false
                                 << 0 << 0 << 5 << "10 - 6";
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
