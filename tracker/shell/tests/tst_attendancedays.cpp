// One day of one staff member read by every view that counts attendance:
// the weekly grid, the roster summary, the time sheet, the day view and the
// day state. Each gives its figure of the day through the one attendance
// class; the table says what the day is and where a view has always shown
// it its own way (an absence the grid and the day view show instead of the
// swipes, the time sheet's state read from its hh:mm columns).

#include "tracker/analysis/tests/analysisfixture.h"
#include "testmain.h"

#include "attendanceday.h"
#include "ctldayview.h"
#include "daybreakdown.h"
#include "daystate.h"
#include "rosterbuilder.h"
#include "rostergrid.h"
#include "rostersummary.h"
#include "startuprebuilds.h"
#include "timesheetfigures.h"

#include "platform/core/settings.h"
#include "platform/core/vbrt.h"

#include <QTreeWidget>

using namespace qelm;

// Named, since the folder's tests build as one unit.
namespace attendancedays {

using analysistest::dayNumber;
using analysistest::Monday;

const QString Member = analysistest::guidFor(1);
const QDate Tuesday = Monday.addDays(1);

// "hh:mm:ss" on the Tuesday, "+hh:mm:ss" on the Wednesday.
QStringList plainTimes(const QStringList &times)
{
    QStringList plain;
    for (const QString &t : times)
        plain << (t.startsWith(QLatin1Char('+')) ? t.mid(1) : t);
    return plain;
}

QList<AttendanceDay::Swipe> swipesOf(const QStringList &times, const QList<int> &codes)
{
    QList<AttendanceDay::Swipe> swipes;
    const QStringList plain = plainTimes(times);
    for (qsizetype i = 0; i < times.size(); ++i) {
        swipes.append({dayNumber(Tuesday) + (times.at(i).startsWith(QLatin1Char('+')) ? 1 : 0),
                       plain.at(i), i < codes.size() ? codes.at(i) : (i % 2 == 0 ? 1 : 2)});
    }
    return swipes;
}

QStringList everyQuarter(int count)
{
    QStringList times;
    for (int i = 0; i < count; ++i)
        times << QTime(6, 0).addSecs(i * 900).toString(QStringLiteral("HH:mm:ss"));
    return times;
}

QString textOf(const std::optional<SwipeMoment> &m)
{
    return m ? m->text() : QString();
}

} // namespace attendancedays

class TstAttendanceDays : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fiveViewsOfADay_data();
    void fiveViewsOfADay();
    void blankSlotHidesNothing();
};

void TstAttendanceDays::init()
{
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
}

void TstAttendanceDays::fiveViewsOfADay_data()
{
    using namespace attendancedays;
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

void TstAttendanceDays::fiveViewsOfADay()
{
    using namespace attendancedays;
    QFETCH(QStringList, times);
    QFETCH(QList<int>, codes);
    QFETCH(bool, absent);
    QFETCH(int, allowance);
    QFETCH(int, worked);
    QFETCH(int, span);
    QFETCH(int, state);
    QFETCH(int, sheetState);

    analysistest::StaffDatabase db;
    db.addStaff(Member, QStringLiteral("Nell Ward"));
    db.addShift(Member, Monday, Monday.addDays(6));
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
    db.openShared();

    // The day itself.
    const AttendanceDay day(swipesOf(times, codes));
    QCOMPARE(day.workedMinutes(), worked);
    QCOMPARE(day.spanMinutes(), span);
    QCOMPARE(day.state(AttendanceDay::Contract{40, 5}, allowance, 10 / 60.0), state);
    const qint32 summed = day.singleSwipe() ? 0 : span;

    // The day state of its first in and last out.
    QCOMPARE(modGeneral::GetDayState(textOf(day.firstIn()), textOf(day.lastOut()), Member), state);

    // The grid: the Tuesday cell and the week's total.
    RosterGrid grid;
    grid.setWidth(9497);
    RosterRequest request;
    request.start = Monday;
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    QCOMPARE(grid.cell(1, 3).foreColor, absent ? 0u : quint32(modGeneral::GetDayStateColor(state)));
    QCOMPARE(grid.TextMatrix(1, 9), RosterBuilder::totalText(absent ? 0 : worked));

    // The roster summary's week.
    StartupRebuilds::rosterSummary(db.c());
    QCOMPARE(db.value(QStringLiteral("SELECT TotalHours FROM tblRosterSummary")).toString(),
             RosterSummary::numberText(vb::Round(summed / 60.0, 3)));
    QCOMPARE(db.value(QStringLiteral("SELECT TuesdayTimeEnd FROM tblRosterSummary")).toString()
                 == QLatin1String("-"),
             day.singleSwipe());

    // The time sheet's line.
    const TimeSheetRows sheet =
        TimeSheetFigures::GetTimeSheetRows(Member, dayNumber(Tuesday), dayNumber(Tuesday));
    QCOMPARE(sheet.rows.size(), 1);
    QCOMPARE(sheet.hours.value(0), TimeSheetFigures::numberText(vb::Round(span / 60.0, 2)));
    const TimeSheetInfo &line = sheet.rows.first();
    QCOMPARE(modGeneral::GetDayState(line.TimeIn, line.TimeOut, Member), sheetState);

    // The day view's total.
    ctlDayView view;
    view.LoadDay(Tuesday.toString(QStringLiteral("dd/MM/yyyy")), Member, 0, false);
    const QTreeWidgetItem *item = view.lvwDay->topLevelItem(0);
    QVERIFY(item);
    if (absent) {
        QCOMPARE(view.lvwDay->columnCount(), 1);
    } else {
        const int total = view.lvwDay->columnCount() - 1;
        QCOMPARE(total, int(times.size()));
        QCOMPARE(item->text(total), DayBreakdown::timeWorkedText(span));
        QCOMPARE(item->toolTip(total), vb::CStr(QVariant(span / 60.0)));
    }
}

// A slot whose SwipeDate is blanks alone (an older program's or a hand
// edit's) holds no swipe, and hides none after it: the grid, the time sheet
// and the day view all read the day's in and out around it.
void TstAttendanceDays::blankSlotHidesNothing()
{
    using namespace attendancedays;
    analysistest::StaffDatabase db;
    db.addStaff(Member, QStringLiteral("Nell Ward"));
    db.addShift(Member, Monday, Monday.addDays(6));
    db.addDay(Member, Tuesday,
              {QStringLiteral("08:00:00"), QStringLiteral("12:00:00"), QStringLiteral("16:00:00")},
              {1, 1, 2});
    db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeDate2 = ?"), {QStringLiteral(" \t")});
    db.openShared();

    RosterGrid grid;
    grid.setWidth(9497);
    RosterRequest request;
    request.start = Monday;
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("8 - 4"));
    QCOMPARE(grid.cell(1, 3).foreColor, quint32(modGeneral::GetDayStateColor(6)));

    const TimeSheetRows sheet =
        TimeSheetFigures::GetTimeSheetRows(Member, dayNumber(Tuesday), dayNumber(Tuesday));
    QCOMPARE(sheet.rows.size(), 1);
    QCOMPARE(sheet.rows.first().TimeOut, QStringLiteral("16:00"));
    QCOMPARE(sheet.rows.first().HoursWorked, QStringLiteral("8 Hours"));

    ctlDayView view;
    view.LoadDay(Tuesday.toString(QStringLiteral("dd/MM/yyyy")), Member, 0, false);
    QCOMPARE(view.lvwDay->columnCount(), 3);
}

QELM_TEST_MAIN(TstAttendanceDays)
#include "tst_attendancedays.moc"
