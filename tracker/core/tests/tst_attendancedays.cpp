// One day of one staff member read by the figures that count attendance:
// the day itself, the day state of its first in and last out, the weekly
// grid's cell and total, the roster summary's week and the time sheet's
// line, on the days of attendancedaycases.h (the day view reads the same
// days in its own tests).

#include "attendancedaycases.h"
#include "testmain.h"

#include "attendanceday.h"
#include "daystate.h"
#include "rosterbuilder.h"
#include "rostergrid.h"
#include "rostersummary.h"
#include "startuprebuilds.h"
#include "timesheetfigures.h"

#include "platform/core/settings.h"
#include "platform/core/vbrt.h"

using namespace qelm;

// Named, since the folder's tests build as one unit.
namespace attendancedays {

using attendancedaycases::Member;
using namespace fixture::names;

} // namespace attendancedays

class TstAttendanceDays : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void figuresOfADay_data() { attendancedaycases::addRows(); }
    void figuresOfADay();
    void blankSlotHidesNothing();
};

void TstAttendanceDays::init()
{
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
}

void TstAttendanceDays::figuresOfADay()
{
    using namespace attendancedays;
    QFETCH(QStringList, times);
    QFETCH(QList<int>, codes);
    QFETCH(bool, absent);
    QFETCH(int, allowance);
    QFETCH(int, worked);
    QFETCH(int, state);
    QFETCH(QString, cell);

    StaffDatabase db;
    attendancedaycases::fill(db, times, codes, absent, allowance);
    db.openShared();

    // The day itself.
    const AttendanceDay day(attendancedaycases::swipesOf(times, codes));
    QCOMPARE(day.workedMinutes(), worked);
    QCOMPARE(day.state(AttendanceDay::Contract{40, 5}, allowance, 10 / 60.0), state);
    QCOMPARE(modGeneral::GetDayState(day, Member, dayNumber(Tuesday)), state);

    // The grid: the Tuesday cell, its colour (an absence's, unless a swipe
    // pairs with nothing), and the week's total.
    RosterGrid grid;
    grid.setWidth(9497);
    RosterRequest request;
    request.start = Monday;
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    QCOMPARE(grid.TextMatrix(1, 3), cell);
    const bool stray = state == modGeneral::dsSwipeError;
    const qint32 shown = absent && !stray ? modGeneral::dsAbsent : state;
    QCOMPARE(grid.cell(1, 3).foreColor, quint32(modGeneral::GetDayStateColor(shown)));
    QCOMPARE(grid.TextMatrix(1, 9), RosterBuilder::totalText(worked));

    // The roster summary's week.
    StartupRebuilds::rosterSummary(db.c());
    QCOMPARE(db.value(QStringLiteral("SELECT TotalHours FROM tblRosterSummary")).toString(),
             RosterSummary::numberText(vb::Round(worked / 60.0, 3)));
    QCOMPARE(db.value(QStringLiteral("SELECT TuesdayTimeEnd FROM tblRosterSummary")).toString()
                 == QLatin1String("-"),
             day.singleSwipe());

    // The time sheet's line, coloured by the day's state.
    const TimeSheetRows sheet =
        TimeSheetFigures::GetTimeSheetRows(Member, dayNumber(Tuesday), dayNumber(Tuesday));
    QCOMPARE(sheet.rows.size(), 1);
    QCOMPARE(sheet.hours.value(0), TimeSheetFigures::numberText(vb::Round(worked / 60.0, 2)));
    QCOMPARE(sheet.workedMinutes, qint64(worked));
    QCOMPARE(sheet.counted.size(), 1);
    QCOMPARE(modGeneral::GetDayState(sheet.counted.first(), Member, dayNumber(Tuesday)), state);
}

// A slot whose SwipeDate is blanks alone holds no swipe and hides none after
// it: the grid and the time sheet read the day's in and out around it.
void TstAttendanceDays::blankSlotHidesNothing()
{
    using namespace attendancedays;
    StaffDatabase db;
    attendancedaycases::fillBlankSlot(db);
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
}

QELM_TEST_MAIN(TstAttendanceDays)
#include "tst_attendancedays.moc"
