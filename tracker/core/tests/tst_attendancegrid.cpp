// The attendance grid against a small staff database on each backend: the
// texts, colours, widths and totals of a week, the filters by staff member,
// department and company, a month, and the module's memory of the last build.

#include "fixture.h"
#include "testmain.h"

#include "modroster.h"
#include "rosterbuilder.h"
#include "rostergrid.h"

#include "rtvpreferences.h"
#include "trackerstate.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"

#include <cmath>

using namespace qelm;

namespace attendancegrid {

using namespace fixture::names;

constexpr quint32 UnderWorked = 255;
constexpr quint32 OverWorked = 65535;
constexpr quint32 SwipeError = 16711935;
constexpr quint32 Okay = 12582912;

const QString C1 = QStringLiteral("{C1000000-0000-0000-0000-000000000001}");
const QString C2 = QStringLiteral("{C2000000-0000-0000-0000-000000000002}");
const QString D1 = QStringLiteral("{D1000000-0000-0000-0000-000000000001}");
const QString D2 = QStringLiteral("{D2000000-0000-0000-0000-000000000002}");
const QString Ann = guidFor(1);
const QString John1 = guidFor(2);
const QString John2 = guidFor(3);
const QString Orphan = guidFor(9);

// Ann: a lone in-swipe, an afternoon, a holiday with swipes, a stored colour
// and a long day with overtime; the first John Smith one attended day and a
// Saturday no shift covers; the second, of another company's Kitchen, one
// day; and a roster row of nobody.
void fill(StaffDatabase &db)
{
    Connection &c = db.c();
    for (const auto &[id, name] :
         {std::pair{C1, QStringLiteral("Acme")}, {C2, QStringLiteral("Zeta")}})
        c.execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                                 "VALUES (?, ?, 0)"),
                  {id, name});
    for (const auto &[id, company] : {std::pair{D1, C1}, {D2, C2}})
        c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                 "DepartmentDeleted, CompanyID) VALUES (?, 'Kitchen', 0, ?)"),
                  {id, company});
    db.addStaff(Ann, QStringLiteral("Ann O'Hara"), QStringLiteral("A1"), D1);
    db.addStaff(John1, QStringLiteral("John Smith"), QStringLiteral("J1"), D1);
    db.addStaff(John2, QStringLiteral("John Smith"), QStringLiteral("J2"), D2);
    db.addShift(Ann, Monday, Monday.addDays(4));
    db.addShift(John1, Monday, Monday.addDays(4));
    db.addDay(Ann, Monday, {QStringLiteral("08:10:00")});
    db.addDay(Ann, Monday.addDays(1), {QStringLiteral("13:05:00"), QStringLiteral("17:35:00")});
    db.addAbsence(Ann, Monday.addDays(2), Monday.addDays(2), 2);
    db.addDay(Ann, Monday.addDays(2), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    db.addDay(Ann, Monday.addDays(3), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")}, {},
              255);
    db.addDay(Ann, Monday.addDays(4),
              {QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), QStringLiteral("10:00:00"),
               QStringLiteral("17:00:00")});
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                             "Amount, AmountType, Deleted) VALUES (1, ?, ?, ?, 60, 2, 0)"),
              {Ann, dayNumber(Monday.addDays(4)), dayNumber(Monday.addDays(4))});
    db.addDay(Ann, Monday.addDays(7), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    db.addDay(John1, Monday, {QStringLiteral("08:30:00"), QStringLiteral("16:30:00")});
    db.addDay(John1, Monday.addDays(5), {QStringLiteral("10:00:00"), QStringLiteral("12:00:00")});
    // A day longer than most: its last out-swipe is in slot 10.
    QStringList tuesday;
    for (int i = 0; i < 10; ++i)
        tuesday << QTime(8, 0)
                       .addSecs(i * 3600 + (i == 9 ? 3600 : 0))
                       .toString(QStringLiteral("HH:mm:ss"));
    db.addDay(John1, Monday.addDays(1), tuesday);
    db.addDay(John2, Monday.addDays(1), {QStringLiteral("08:30:00"), QStringLiteral("16:30:00")});
    db.addDay(Orphan, Monday.addDays(2), {QStringLiteral("09:00:00"), QStringLiteral("17:00:00")});
}

QStringList texts(const RosterGrid &grid, int row)
{
    QStringList cells;
    for (int c = 1; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

QList<quint32> colours(const RosterGrid &grid, int row)
{
    QList<quint32> cells;
    for (int c = 1; c < grid.Cols(); ++c)
        cells << grid.cell(row, c).foreColor;
    return cells;
}

// The week from Monday, in day columns wide enough for whole day names.
bool buildWeek(Connection &c, RosterGrid &grid)
{
    grid.setWidth(9497);
    RosterRequest request;
    request.start = Monday;
    return RosterBuilder(c).build(request, grid);
}

QStringList rowUsers(const RosterGrid &grid)
{
    QStringList users;
    for (int r = 1; r < grid.Rows(); ++r)
        users << grid.userIdOfRow(r);
    return users;
}

// Ann on 40 hours over 5 shifts until Wednesday and on hours over shifts
// from Thursday (her tracker record saying the same; with laterRow false
// only her tracker record, no contract covering the days from Thursday), in
// at work Monday to Wednesday at the times early, Thursday and Friday at the
// times late.
void twoContracts(StaffDatabase &db, int hours, const QVariant &shifts, const QStringList &early,
                  const QStringList &late, bool laterRow = true)
{
    db.addStaff(Ann, QStringLiteral("Ann"), QVariant(), QString(), hours, shifts);
    db.addShift(Ann, Monday.addDays(-30), Monday.addDays(2), 40, 5);
    if (laterRow)
        db.addShift(Ann, Monday.addDays(3), Monday.addDays(60), hours, shifts);
    for (int d = 0; d < 5; ++d)
        db.addDay(Ann, Monday.addDays(d), d < 3 ? early : late);
}

} // namespace attendancegrid

class TstAttendanceGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void week_data() { test::backendRows(); }
    void week();
    void filters_data() { test::backendRows(); }
    void filters();
    void widthBands_data();
    void widthBands();
    void totals_data();
    void totals();
    void month_data() { test::backendRows(); }
    void month();
    void contractsAndAbsencesByTheDay_data() { test::backendRows(); }
    void contractsAndAbsencesByTheDay();
    void daysWithoutDailyHoursAreNotHeldToAny_data();
    void daysWithoutDailyHoursAreNotHeldToAny();
    void absenceDaysWithoutSwipes_data() { test::backendRows(); }
    void absenceDaysWithoutSwipes();
    void moduleKeepsTheLastBuild();

private:
    std::unique_ptr<fixture::StaffDatabase> m_week;
};

void TstAttendanceGrid::init()
{
    using namespace attendancegrid;
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
}

void TstAttendanceGrid::week()
{
    using namespace attendancegrid;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db);
    RosterGrid grid;
    grid.setWidth(9497);
    RosterRequest request;
    request.start = Monday;
    QVERIFY(RosterBuilder(db.c()).build(request, grid));

    QCOMPARE(grid.Cols(), 10);
    QCOMPARE(rowUsers(grid), (QStringList{Ann, John1, John2, Orphan}));
    QCOMPARE(texts(grid, 0), (QStringList{"Staff Member", "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday", "Sunday", "Duration"}));
    QCOMPARE(grid.ColWidth(0), 0);
    QCOMPARE(grid.ColWidth(1), 1700);
    QCOMPARE(grid.ColWidth(2), 1000);
    QCOMPARE(grid.ColWidth(9), 700);
    QCOMPARE(grid.TextMatrix(1, 0), QString());

    // Ann: a stored colour still counts its hours, and so does the day she
    // worked beside her holiday, which shows after the hours in the colour
    // of an absence; the row dated a week on is left out of her days and her
    // total.
    const QString none = QStringLiteral("-------------");
    QCOMPARE(texts(grid, 1), (QStringList{"Ann O'Hara", "8 - ?", "1 - 5", "8 - 4 Holiday", "8 - 4",
                                          "8 - 5", none, none, "29:30"}));
    QCOMPARE(colours(grid, 1), (QList<quint32>{0, SwipeError, UnderWorked, Absent, 255, Overtime,
                                               Absent, Absent, UnderWorked}));
    // A day no shift covers: magenta on grey.
    QCOMPARE(grid.TextMatrix(2, 7), QStringLiteral("10 - 12"));
    QCOMPARE(grid.cell(2, 7).foreColor, quint32(RosterGrid::Magenta));
    QCOMPARE(grid.cell(2, 7).backColor, quint32(RosterGrid::NoShiftColor));
    QCOMPARE(grid.cell(2, 2).foreColor, Okay);
    QCOMPARE(grid.cell(2, 2).backColor, quint32(RosterGrid::White));
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("8 - 6"));
    QCOMPARE(grid.TextMatrix(2, 9), QStringLiteral("20"));
    // Nobody's row: the name cell is a placeholder in the absent colour.
    QCOMPARE(grid.TextMatrix(4, 1), none);
    QCOMPARE(grid.cell(4, 1).foreColor, Absent);
}

void TstAttendanceGrid::filters()
{
    using namespace attendancegrid;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db);
    RosterBuilder builder(db.c());
    RosterGrid grid;
    RosterRequest request;
    request.start = Monday;

    // A company's departments; a department of one name in each company is
    // taken from the company shown.
    request.departmentName = RosterRequest::allDepartments();
    request.companyId = C1;
    QVERIFY(builder.build(request, grid));
    QCOMPARE(rowUsers(grid), (QStringList{Ann, John1}));
    request.departmentName = QStringLiteral("Kitchen");
    request.companyId = C2;
    QVERIFY(builder.build(request, grid));
    QCOMPARE(rowUsers(grid), QStringList{John2});

    // A member by identifier, not the first of the name; a name with an
    // apostrophe is only a name.
    request = RosterRequest();
    request.start = Monday;
    request.userRealName = QStringLiteral("John Smith");
    QVERIFY(builder.build(request, grid));
    QCOMPARE(rowUsers(grid), QStringList{John1});
    request.userId = John2;
    QVERIFY(builder.build(request, grid));
    QCOMPARE(rowUsers(grid), QStringList{John2});
    request = RosterRequest();
    request.start = Monday;
    request.userRealName = QStringLiteral("Ann O'Hara");
    QVERIFY(builder.build(request, grid));
    QCOMPARE(rowUsers(grid), QStringList{Ann});
    request.userRealName = QStringLiteral("x' OR 'a'='a");
    QVERIFY(!builder.build(request, grid));

    // Nothing in the period: the grid is left with 2 rows and 2 columns.
    request = RosterRequest();
    request.start = QDate(2020, 6, 1);
    QVERIFY(!builder.build(request, grid));
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.Cols(), 2);
}

void TstAttendanceGrid::widthBands_data()
{
    using namespace attendancegrid;
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("monday");
    QTest::newRow("narrow") << 5996 << 499 << "--"
                            << "M";
    QTest::newRow("middle") << 6000 << 500 << "--------"
                            << "Mon";
    QTest::newRow("wide") << 9497 << 1000 << "-------------"
                          << "Monday";
}

void TstAttendanceGrid::widthBands()
{
    using namespace attendancegrid;
    QFETCH(int, width);
    QFETCH(int, column);
    QFETCH(QString, empty);
    QFETCH(QString, monday);
    if (!m_week) {
        m_week = std::make_unique<StaffDatabase>();
        fill(*m_week);
    }
    StaffDatabase &db = *m_week;
    RosterGrid grid;
    grid.setWidth(width);
    RosterRequest request;
    request.start = Monday;
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    QCOMPARE(grid.ColWidth(2), column);
    QCOMPARE(grid.TextMatrix(0, 2), monday);
    QCOMPARE(grid.TextMatrix(1, 7), empty);
}

void TstAttendanceGrid::totals_data()
{
    using namespace attendancegrid;
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    // The state against a 40-hour week, then against a 37.5-hour one (whole
    // hours both: 37.5 expected rounds to 38 as 37:30 worked does).
    QTest::addColumn<int>("stateOf37_5");
    QTest::newRow("40") << 2400 << "40" << 0 << 3;
    QTest::newRow("37:30") << 2250 << "37:30" << 4 << 0;
    QTest::newRow("07:15") << 435 << "07:15" << 4 << 4;
    QTest::newRow("37:35") << 2255 << "37:35" << 4 << 0;
    QTest::newRow("37") << 2220 << "37" << 4 << 4;
    QTest::newRow("0") << 0 << "0" << 4 << 4;
    QTest::newRow("41") << 2460 << "41" << 3 << 3;
    QTest::newRow("39.5 rounds to 40") << 2370 << "39:30" << 0 << 3;
}

void TstAttendanceGrid::totals()
{
    using namespace attendancegrid;
    QFETCH(int, minutes);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(int, stateOf37_5);
    QCOMPARE(RosterBuilder::totalText(minutes), text);
    const qint64 hours = qint64(std::nearbyint(std::nearbyint(minutes / 60.0 * 100) / 100));
    QCOMPARE(RosterBuilder::periodState(hours, 40, 7), state);
    QCOMPARE(RosterBuilder::periodState(hours, 37.5, 7), stateOf37_5);
    QCOMPARE(RosterBuilder::periodState(hours, QVariant(), 7), 0);
}

void TstAttendanceGrid::month()
{
    using namespace attendancegrid;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    db.addStaff(Ann, QStringLiteral("Ann"));
    db.addStaff(John1, QStringLiteral("John"));
    // Ann works 8 hours every weekday of February 2026: 160 hours, the
    // weekly 40 scaled to 28 days. John worked in January only.
    const QDate first(2026, 2, 1);
    db.addShift(Ann, first, QDate(2026, 2, 28));
    for (QDate d = first; d.month() == 2; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            db.addDay(Ann, d, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    }
    db.addDay(John1, QDate(2026, 1, 30), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    db.addDay(Ann, QDate(2026, 3, 1), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});

    RosterGrid grid;
    RosterRequest request;
    request.method = RosterRequest::Monthly;
    request.start = first;
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    QCOMPARE(grid.Cols(), 28 + 3);
    QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("01"));
    QCOMPARE(grid.TextMatrix(0, 29), QStringLiteral("28"));
    QCOMPARE(grid.TextMatrix(0, 30), QStringLiteral("Hours"));
    QCOMPARE(rowUsers(grid), (QStringList{Ann, John1}));
    QCOMPARE(grid.TextMatrix(1, 30), QStringLiteral("160"));
    QCOMPARE(grid.cell(1, 30).foreColor, quint32(0));
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("--")); // Sunday 1 February
    QCOMPARE(grid.cell(1, 3).foreColor, Okay);
    QCOMPARE(grid.TextMatrix(2, 15), QStringLiteral("--"));
    QCOMPARE(grid.TextMatrix(2, 30), QStringLiteral("0"));
    QCOMPARE(grid.cell(2, 30).foreColor, UnderWorked);
}

// 40 hours a week until Wednesday, 20 from Thursday (the tracker record
// says 20): 8-hour days then 4-hour days, each attended, and a week of 32
// hours that expects (3 x 40 + 4 x 20) / 7. A day's sickness from Tuesday
// 09:00 covers Tuesday only, shown beside the day worked; a removed holiday
// on Friday shows nowhere.
void TstAttendanceGrid::contractsAndAbsencesByTheDay()
{
    using namespace attendancegrid;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    twoContracts(db, 20, 5, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")},
                 {QStringLiteral("09:00:00"), QStringLiteral("13:00:00")});
    db.addAbsence(Ann, Monday.addDays(1), Monday.addDays(2), 1, QStringLiteral("09:00:00"),
                  QStringLiteral("09:00:00"));
    db.addAbsence(Ann, Monday.addDays(4), Monday.addDays(4), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));
    db.c().execute(QStringLiteral("UPDATE tblAbsences SET Deleted = -1 WHERE AbsentCode = 2"));

    RosterGrid grid;
    QVERIFY(buildWeek(db.c(), grid));
    const QString none = QStringLiteral("-------------");
    QCOMPARE(texts(grid, 1), (QStringList{"Ann", "8 - 4", "8 - 4 Sick", "8 - 4", "9 - 1", "9 - 1",
                                          none, none, "32"}));
    QCOMPARE(colours(grid, 1),
             (QList<quint32>{0, Okay, Absent, Okay, Okay, Okay, Absent, Absent, OverWorked}));
}

void TstAttendanceGrid::daysWithoutDailyHoursAreNotHeldToAny_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<bool>("laterRow");
    QTest::addColumn<int>("hours");
    QTest::addColumn<QVariant>("shifts");
    QTest::addColumn<quint32>("total");
    const QVariant null(QMetaType::fromType<int>());
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        const int b = int(backend);
        QTest::addRow("%s, a contract of 0 over 0", name)
            << b << true << 0 << QVariant(0) << quint32(0);
        QTest::addRow("%s, a tracker record of 0 over 0", name)
            << b << false << 0 << QVariant(0) << quint32(0);
        QTest::addRow("%s, a tracker record of 40 over Null", name)
            << b << false << 40 << null << quint32(0);
        // A record that gives daily hours is held to them: 33 of 40.
        QTest::addRow("%s, a tracker record of 40 over 5", name)
            << b << false << 40 << QVariant(5) << attendancegrid::UnderWorked;
    }
}

// 40 hours over 5 shifts until Wednesday, then a contract or, with no
// contract covering the days, the tracker record: Monday to Wednesday
// 08:00 to 13:40 are under-worked 5:40 days, Thursday and Friday 08:00 to
// 16:00 attended without expected hours (no-shift cells without a
// contract). The week shows 33 hours; its total is held against 3 x 40 / 7 =
// 17.14 hours, 17 whole, with the 17 worked on the days that expect any:
// black, neither over- nor under-worked, whichever row gives the later days
// no daily hours (all 33 held against 17 were over-worked, and against the
// record's 40 a week under-worked). The grid names no error.
void TstAttendanceGrid::daysWithoutDailyHoursAreNotHeldToAny()
{
    using namespace attendancegrid;
    QELM_FETCH_BACKEND();
    QFETCH(bool, laterRow);
    QFETCH(int, hours);
    QFETCH(QVariant, shifts);
    QFETCH(quint32, total);
    StaffDatabase db{Backend(backend)};
    twoContracts(db, hours, shifts, {QStringLiteral("08:00:00"), QStringLiteral("13:40:00")},
                 {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")}, laterRow);

    ScopedMessageScript script;
    RosterGrid grid;
    QVERIFY(buildWeek(db.c(), grid));
    const QString none = QStringLiteral("-------------");
    QCOMPARE(texts(grid, 1), (QStringList{"Ann", "8 - 1", "8 - 1", "8 - 1", "8 - 4", "8 - 4",
                                          none, none, "33"}));
    const quint32 later = laterRow ? Okay : quint32(RosterGrid::Magenta);
    QCOMPARE(colours(grid, 1), (QList<quint32>{0, UnderWorked, UnderWorked, UnderWorked, later,
                                               later, Absent, Absent, total}));
    QCOMPARE(script->texts(), QStringList());
    // The module's state of a period total, held against the tracker record
    // alone, follows the same rule: 4 under-worked, 0 black.
    db.openShared();
    QCOMPARE(modRoster::WeekState(33, Ann), total == 0 ? 0 : 4);
}

// A day an absence covers without swipes of its own names the absence in
// the weekly grid, whether the day has no roster row, its row only ended
// the night before, or it comes after the member's last row; the monthly
// grid shows its dashes. Both take the colour of an absence. A sick day with
// a lone in-swipe keeps it beside the absence, a swipe error to mend.
// Monday worked; sick Tuesday (no row) and Wednesday (08:00 in alone); a
// night from Thursday 22:00 to Friday 06:00; a holiday on Friday and
// Saturday; nothing on Sunday.
void TstAttendanceGrid::absenceDaysWithoutSwipes()
{
    using namespace attendancegrid;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    db.addStaff(Ann, QStringLiteral("Ann"));
    db.addShift(Ann, Monday.addDays(-30), Monday.addDays(60), 40, 5);
    db.addDay(Ann, Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    db.addDay(Ann, Monday.addDays(2), {QStringLiteral("08:00:00")});
    db.addDay(Ann, Monday.addDays(3), {QStringLiteral("22:00:00")});
    db.addDay(Ann, Monday.addDays(4), {QStringLiteral("06:00:00")}, {2});
    db.addAbsence(Ann, Monday.addDays(1), Monday.addDays(2), 1, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));
    db.addAbsence(Ann, Monday.addDays(4), Monday.addDays(5), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));

    RosterGrid grid;
    QVERIFY(buildWeek(db.c(), grid));
    const QString none = QStringLiteral("-------------");
    QCOMPARE(texts(grid, 1), (QStringList{"Ann", "8 - 4", "Sick", "8 - ? Sick", "10 - 6",
                                          "Holiday", "Holiday", none, "16"}));
    QCOMPARE(colours(grid, 1), (QList<quint32>{0, Okay, Absent, SwipeError, Okay, Absent, Absent,
                                               Absent, UnderWorked}));
    // Only the day with a swipe is one the batch analysis codes.
    QCOMPARE(grid.cell(1, 3).swiped, false);
    QCOMPARE(grid.cell(1, 4).swiped, true);

    // Narrower columns name it all the same.
    RosterRequest request;
    request.start = Monday;
    grid.setWidth(5996);
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("Sick"));
    QCOMPARE(grid.TextMatrix(1, 8), QStringLiteral("--"));

    request.method = RosterRequest::Monthly;
    request.start = QDate(Monday.year(), Monday.month(), 1);
    QVERIFY(RosterBuilder(db.c()).build(request, grid));
    const int tuesday = 2 + int(request.start.daysTo(Monday.addDays(1)));
    QCOMPARE(grid.TextMatrix(1, tuesday), QStringLiteral("--"));
    QCOMPARE(grid.cell(1, tuesday).foreColor, Absent);
    QCOMPARE(grid.TextMatrix(1, tuesday + 1), QStringLiteral("8 - ?"));
    QCOMPARE(grid.cell(1, tuesday + 1).foreColor, SwipeError);
    QCOMPARE(grid.TextMatrix(1, tuesday + 3), QStringLiteral("--"));
    QCOMPARE(grid.cell(1, tuesday + 3).foreColor, Absent);
}

void TstAttendanceGrid::moduleKeepsTheLastBuild()
{
    using namespace attendancegrid;
    StaffDatabase db;
    fill(db);
    db.openShared();
    trackerState().AbsentHours = 5;
    RosterGrid grid;
    RosterRequest request;
    request.start = Monday;
    request.departmentName = RosterRequest::allDepartments();
    request.companyId = C1;
    QVERIFY(modRoster::GenerateRoster(request, grid));
    QCOMPARE(trackerState().AbsentHours, 0.0);
    QCOMPARE(modRoster::RosterMethod(), 1);
    QCOMPARE(modRoster::RosterStartDate(), QStringLiteral("02/03/2026"));
    QCOMPARE(modRoster::RosterDepartmentName(), RosterRequest::allDepartments());

    // Built again after a day changed: the same company's staff, not all.
    db.c().execute(QStringLiteral("UPDATE tblRoster SET State = 255 WHERE UserID = ? AND "
                                  "SwipeDate1 = ?"),
                   {John1, dayNumber(Monday)});
    modRoster::RecreateRoster();
    QCOMPARE(rowUsers(grid), (QStringList{Ann, John1}));
    QCOMPARE(grid.cell(2, 2).foreColor, quint32(255));

    // Nothing found: said once, the start kept as its day number.
    ScopedMessageScript script;
    request.start = QDate(2020, 6, 1);
    QVERIFY(!modRoster::GenerateRoster(request, grid));
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("No Attendance Data Found for the Selected Date")});
    QCOMPARE(modRoster::RosterStartDate(), QString::number(dayNumber(QDate(2020, 6, 1))));
    QVERIFY(!modRoster::rosterStart().isValid());
}

QELM_TEST_MAIN(TstAttendanceGrid)
#include "tst_attendancegrid.moc"
