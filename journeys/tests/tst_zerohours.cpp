// A zero-hours member among ordinary ones, a day two absences share and a
// 37.5-hour week, through the tracker's own window with the real control:
// its grids, time sheets, staff detail report, holiday table and payroll,
// against figures worked out by hand from the rules (never from the code
// that computes them). Pier Kitchen (SiteFixture::addZeroHoursSite), the
// week of the first Tuesday from 2 March of this year (week 1) and the week
// after (week 2), all in March.
//
// The rules, as the figures below apply them:
// - A contract of 0 hours over 0 shifts gives its days no daily hours: a day
//   with both swipes is attended whatever its length, never under- or
//   over-worked; the grid's total shows the hours in black; the time sheet
//   expects nothing ("No Attendance Data Available"), has no difference
//   either (nothing to differ from), and its holiday lines have no figures.
//   Every other member's rows, totals and pay are as without that member.
// - Two absences on one day: the one that begins first by day and time,
//   then ends last, then has the lower AbsenceID, takes the day, in every
//   view. A "1 day" holiday (09:00 to the next day 09:00) and a "Single Day"
//   sickness (09:00 to 17:00) begin together; the holiday ends last and
//   takes the day whichever was entered first: 8 hours of holiday used
//   (40 / 5), no sick pay deducted.
// - Weekly hours are a decimal: 37.5 over 5 shifts are 7.5 hours a day; a
//   sick working day deducts its unworked daily hours at the hourly rate.
// - Basic pay is a twelfth of the annual salary; grids total "h" or "h:mm".
// - A day without daily hours, whichever row gives it none (a contract or,
//   on a day no contract covers, the tracker record), pays no overtime and
//   deducts nothing when sick, without a box, and holds no hours against a
//   total, which is black.
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"
#include "trackerviews.h"

#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "rostergrid.h"
#include "startuprebuilds.h"

#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include "testmain.h"
#include "testsupport.h"

using namespace qelm;
using namespace qelm::journeys;

// Its own namespace: the journeys build as one unit.
namespace zerohours {

const QString Kitchen = SiteFixture::zeroHoursCompanyName();
const QString Zara = QStringLiteral("Zara Zero");
const QString Owen = QStringLiteral("Owen Ordinary");
const QString Hal = QStringLiteral("Hal Holidayfirst");
const QString Sid = QStringLiteral("Sid Sickfirst");
const QString Tess = QStringLiteral("Tess Thirtyseven");
constexpr quint32 AttendedColour = 12582912;
const QString NoData = QStringLiteral("No Attendance Data Available");

// Each member's week-1 row of the weekly grid. Hal's and Sid's Tuesday is
// the holiday's, which takes it.
const QString E = QStringLiteral("-");
const QString Works = QStringLiteral("8 - 4");
const QList<GridRow> week1 = {
    {Owen, {Works, Works, Works, Works, Works, E, E}, "40"},
    {Hal, {Works, "Holiday", Works, Works, Works, E, E}, "32"},
    {Sid, {Works, "Holiday", Works, Works, Works, E, E}, "32"},
    // 09:00 to 16:30, 5 x 7:30.
    {Tess, {"9 - 4", "9 - 4", "9 - 4", "9 - 4", "9 - 4", E, E}, "37:30"},
};
// Zara's row once she swiped: Monday 08:00 to 16:00, Wednesday 10:00 to
// 14:30: 8 + 4:30.
const GridRow zaraWeek1 = {Zara, {Works, E, "10 - 2", E, E, E, E}, "12:30"};
// March: Owen two weeks of 8-hour days, Hal and Sid four days, Tess five
// days of 7:30.
const QMap<QString, QString> marchTotals = {
    {Owen, QStringLiteral("80")},
    {Hal, QStringLiteral("32")},
    {Sid, QStringLiteral("32")},
    {Tess, QStringLiteral("37:30")},
};

// The payroll of March: basic, overtime, sick, gross.
// | member | salary | basic (a twelfth) | sick                          | gross   |
// |--------|--------|-------------------|-------------------------------|---------|
// | Zara   | none   | 0.00              | none                          | 0.00    |
// | Owen   | 24000  | 2000.00           | none                          | 2000.00 |
// | Hal    | 20800  | 1733.33           | Tuesday the holiday's: 0.00   | 1733.33 |
// | Sid    | 20800  | 1733.33           | the same, entered the other   | 1733.33 |
// |        |        |                   | way round: 0.00               |         |
// | Tess   | 19500  | 1625.00           | 5 days x 7.5 h x 10.00 = 375  | 1250.00 |
const QMap<QString, QStringList> marchPayroll = {
    {Zara, {"0.00", "0.00", "0.00", "0.00"}},
    {Owen, {"2000.00", "0.00", "0.00", "2000.00"}},
    {Hal, {"1733.33", "0.00", "0.00", "1733.33"}},
    {Sid, {"1733.33", "0.00", "0.00", "1733.33"}},
    {Tess, {"1625.00", "0.00", "375.00", "1250.00"}},
};

// A grid's rows: member -> each cell's text and colour of text after the name.
QMap<QString, QStringList> gridTexts(QAbstractItemModel *model)
{
    QMap<QString, QStringList> rows;
    if (!model)
        return {{QStringLiteral("no grid"), {}}};
    for (int r = 1; r < model->rowCount(); ++r) {
        QStringList &cells = rows[model->index(r, 1).data().toString()];
        for (int c = 2; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString() + u'|'
                         + model->index(r, c).data(Qt::ForegroundRole).toString();
    }
    return rows;
}

// Each wanted line in the printed text, whole ("8 Hours" is not the start of
// "8 Hours 30 Mins").
void checkLines(const QString &text, const QStringList &wanted)
{
    for (const QString &line : wanted)
        QVERIFY2(text.contains(QRegularExpression(QRegularExpression::escape(line)
                                                  + QStringLiteral("(?! \\d+ Mins)"))),
                 qPrintable(line + QStringLiteral(" not in:\n") + text));
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// The program log's lines.
QStringList logLines()
{
    QFile log(programLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class tst_ZeroHours : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void absencesThroughTheEditor();
    void zeroHoursMemberSpoilsNoView();
    void sharedDayIsTheHolidays();
    void thirtySevenAndAHalfHours();
    void withoutDailyHoursSickAndOvertime();

private:
    QMap<QString, QStringList> payroll(const QString &picture = {});
    QAbstractItemModel *grid(const QString &method, const QDate &start);

    TrackerJourney m_tracker;
    QDate m_tuesday;
    QDate m_monday;
};

// The site's backend: SQLite, or the test PostgreSQL server for the journey
// run as tst_zerohours_postgres.
db::Backend siteBackend = db::Backend::SQLite;

void tst_ZeroHours::initTestCase()
{
    if (siteBackend == db::Backend::PostgreSQL)
        QELM_REQUIRE_POSTGRES();
    m_tuesday = SiteFixture::zeroHoursTuesday();
    m_monday = m_tuesday.addDays(-1);
    m_tracker.start([](SiteFixture &site) { return site.addZeroHoursSite(); }, Kitchen,
                    siteBackend);
}

void tst_ZeroHours::cleanupTestCase()
{
    m_tracker.end();
}

QMap<QString, QStringList> tst_ZeroHours::payroll(const QString &picture)
{
    return monthPayroll(m_tracker, Kitchen, QLocale(QLocale::English).standaloneMonthName(3),
                        QString::number(m_tuesday.year()), picture);
}

QAbstractItemModel *tst_ZeroHours::grid(const QString &method, const QDate &start)
{
    return requestGrid(m_tracker, Kitchen, method, start);
}

// Absence Browser > Add, as a user enters them: Hal's "1 day" holiday from
// Tuesday, then his "Single Day" sickness that Tuesday; Sid's the other way
// round; Tess's five days' sickness from the Monday of week 2. The editor
// stores a run of n days from its start day 09:00 to n days later 09:00, a
// single day 09:00 to 17:00, each with the next AbsenceID.
void tst_ZeroHours::absencesThroughTheEditor()
{
    Journey journey;
    journey.step(QStringLiteral("Companies > ") + Kitchen
                 + QStringLiteral(" > View > Absence Browser"));
    (*m_tracker.script)->clear();
    struct Entry
    {
        QString name;
        QString type;
        QDate start;
        int days; // 0: a single day
    };
    const QList<Entry> entries = {
        {Hal, QStringLiteral("Holiday"), m_tuesday, 1},
        {Hal, QStringLiteral("Sick"), m_tuesday, 0},
        {Sid, QStringLiteral("Sick"), m_tuesday, 0},
        {Sid, QStringLiteral("Holiday"), m_tuesday, 1},
        {Tess, QStringLiteral("Sick"), m_monday.addDays(7), 5},
    };
    bool clicked = false;
    const bool opened = withModal(
        [&] {
            clicked = clickPath(m_tracker.tree, {QStringLiteral("Companies"), Kitchen,
                                                 QStringLiteral("View"),
                                                 QStringLiteral("Absence Browser")});
        },
        [&](QWidget *browser) {
            for (const Entry &entry : entries) {
                const QString &name = entry.name;
                const int days = entry.days;
                journey.step(QStringLiteral("Add: %1, %2, %3, %4")
                                 .arg(name, entry.type, dayText(entry.start),
                                      days ? QStringLiteral("%1 days").arg(days)
                                           : QStringLiteral("Single Day")));
                const bool edited = withModal(
                    [&] { button(browser, QStringLiteral("Add"))->click(); },
                    [&](QWidget *editor) {
                        auto *users = editor->findChild<QComboBox *>(QStringLiteral("cmbUsers"));
                        auto *single =
                            editor->findChild<QCheckBox *>(QStringLiteral("chkSingleDay"));
                        auto *from = editor->findChild<QDateEdit *>(QStringLiteral("DTStart"));
                        auto *count = editor->findChild<QSpinBox *>(QStringLiteral("UpDownDays"));
                        auto *types = editor->findChild<QComboBox *>(QStringLiteral("cmbTypes"));
                        QVERIFY(users && single && from && count && types);
                        QVERIFY(users->findText(name) >= 0);
                        users->setCurrentIndex(users->findText(name));
                        QVERIFY(single->isChecked());
                        if (days)
                            single->click();
                        from->setDate(entry.start);
                        if (days)
                            count->setValue(days);
                        types->setCurrentIndex(types->findText(entry.type));
                        QVERIFY(types->currentIndex() >= 0);
                        button(editor, QStringLiteral("Save"))->click();
                    });
                QVERIFY(edited);
            }
        });
    QVERIFY2(clicked, "no Absence Browser node");
    QVERIFY2(opened, qPrintable((*m_tracker.script)->texts().join(u'|')));
    QCOMPARE((*m_tracker.script)->texts(), QStringList());

    journey.step(QStringLiteral("The rows stored, in the order saved"));
    QStringList stored;
    QSqlQuery q = m_tracker.site->connection().query(
        QStringLiteral("SELECT u.UserRealName, a.StartDate, a.EndDate, a.StartTime, a.EndTime "
                       "FROM tblAbsences a JOIN tblUsers u ON u.UserID = a.UserID "
                       "WHERE u.UserRealName IN (?, ?, ?) ORDER BY a.AbsenceID"),
        {Hal, Sid, Tess});
    while (q.next())
        stored << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(q.value(0).toString())
                      .arg(q.value(1).toLongLong())
                      .arg(q.value(2).toLongLong())
                      .arg(q.value(3).toString(), q.value(4).toString());
    const auto row = [](const QString &name, const QDate &from, const QDate &to,
                        const QString &times) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(name)
            .arg(SiteFixture::dayNumber(from))
            .arg(SiteFixture::dayNumber(to))
            .arg(times);
    };
    const QString run = QStringLiteral("09:00:00 09:00:00");
    const QString single = QStringLiteral("09:00:00 17:00:00");
    QCOMPARE(stored, (QStringList{row(Hal, m_tuesday, m_tuesday.addDays(1), run),
                                  row(Hal, m_tuesday, m_tuesday, single),
                                  row(Sid, m_tuesday, m_tuesday, single),
                                  row(Sid, m_tuesday, m_tuesday.addDays(1), run),
                                  row(Tess, m_monday.addDays(7), m_monday.addDays(12), run)}));
}

// Zara Zero, on 0 hours over 0 shifts, swipes in and out on Monday and
// Wednesday of week 1 (imported from a door's file as the site imports
// them). The weekly and monthly grids (all users) show every other member's
// cells and totals as before she swiped, and no box; her own row shows her
// days attended and 12:30 in black. Her time sheet prints her days, 12
// hours 30 worked against nothing expected, and no holiday figures. The
// payroll shows every member's pay as before. Her contract is named once in
// the program log.
void tst_ZeroHours::zeroHoursMemberSpoilsNoView()
{
    Journey journey;
    journey.step(Kitchen + QStringLiteral(", weekly and monthly grids before Zara swipes"));
    QMap<QString, QStringList> weekBefore = gridTexts(grid(QStringLiteral("Weekly"), m_monday));
    QMap<QString, QStringList> monthBefore =
        gridTexts(grid(QStringLiteral("Monthly"), QDate(m_tuesday.year(), 3, 1)));
    // Listed with nothing, or not at all, before her first swipe.
    weekBefore.remove(Zara);
    monthBefore.remove(Zara);
    QCOMPARE(weekBefore.size(), 4);
    QCOMPARE(monthBefore.size(), 4);
    journey.step(QStringLiteral("Payroll before Zara swipes"));
    const QMap<QString, QStringList> payBefore = payroll();
    QCOMPARE(payBefore, marchPayroll);
    const qsizetype logged = logLines().size();

    journey.step(QStringLiteral("Zara's swipes imported"));
    QVERIFY2(m_tracker.site->importZeroHoursSwipes(), qPrintable(m_tracker.site->failure()));
    const QString zaraId = m_tracker.site->shiftMember(Zara).id;

    journey.step(Kitchen + QStringLiteral(", weekly grid after Zara swiped"));
    QAbstractItemModel *week = grid(QStringLiteral("Weekly"), m_monday);
    QVERIFY2(week, qPrintable((*m_tracker.script)->texts().join(u'|')));
    QCOMPARE((*m_tracker.script)->texts(), QStringList());
    // The grid as blocks and as text, for a person to look at.
    QDir().mkpath(Journey::outputFolder());
    QVERIFY(m_tracker.form->grab().save(Journey::outputFolder()
                                        + QStringLiteral("/weekly-grid.png")));
    auto *textMode = m_tracker.form->findChild<QAction *>(QStringLiteral("mnuRosterText"));
    QVERIFY(textMode);
    textMode->trigger();
    QVERIFY(m_tracker.form->grab().save(Journey::outputFolder()
                                        + QStringLiteral("/weekly-grid-text.png")));
    QMap<QString, QStringList> weekAfter = gridTexts(week);
    QVERIFY2(weekAfter.contains(Zara), qPrintable(weekAfter.keys().join(u'|')));
    weekAfter.remove(Zara);
    QCOMPARE(weekAfter, weekBefore);
    for (const GridRow &row : week1)
        checkGridRow(week, row);
    checkGridRow(week, zaraWeek1);
    if (QTest::currentTestFailed())
        return;
    auto *roster = m_tracker.form->findChild<RosterGrid *>(QStringLiteral("RosterGrid"));
    QVERIFY(roster);
    int z = 1;
    while (z < roster->Rows() && roster->TextMatrix(z, 1) != Zara)
        ++z;
    QVERIFY(z < roster->Rows());
    // Attended, as no hours are expected of her; the total neither over-
    // nor under-worked.
    QCOMPARE(roster->cell(z, 2).foreColor, AttendedColour);
    QCOMPARE(roster->cell(z, 4).foreColor, AttendedColour);
    QCOMPARE(roster->cell(z, roster->Cols() - 1).foreColor, quint32(0));
    // Tess worked her 37.5 hours exactly: her total is neither.
    int t = 1;
    while (t < roster->Rows() && roster->TextMatrix(t, 1) != Tess)
        ++t;
    QVERIFY(t < roster->Rows());
    QCOMPARE(roster->cell(t, roster->Cols() - 1).foreColor, quint32(0));

    journey.step(Kitchen + QStringLiteral(", monthly grid after Zara swiped"));
    QAbstractItemModel *month = grid(QStringLiteral("Monthly"), QDate(m_tuesday.year(), 3, 1));
    QVERIFY(month);
    QCOMPARE((*m_tracker.script)->texts(), QStringList());
    QMap<QString, QStringList> monthAfter = gridTexts(month);
    const QStringList zaraMonth = monthAfter.take(Zara);
    QCOMPARE(monthAfter, monthBefore);
    QMap<QString, QString> totals;
    for (auto it = monthAfter.cbegin(); it != monthAfter.cend(); ++it)
        totals.insert(it.key(), it.value().last().section(u'|', 0, 0));
    QCOMPARE(totals, marchTotals);
    QVERIFY(!zaraMonth.isEmpty());
    QCOMPARE(zaraMonth.last().section(u'|', 0, 0), QStringLiteral("12:30"));

    journey.step(QStringLiteral("Create Time Sheets: Zara Zero, week 1"));
    const QString sheet = printTimeSheet(m_tracker, Kitchen, Zara, m_monday, m_monday.addDays(6));
    QCOMPARE((*m_tracker.script)->texts(), QStringList());
    checkLines(sheet, {QStringLiteral("Time Sheet for Zara Zero (%1 To %2)")
                           .arg(dayText(m_monday), dayText(m_monday.addDays(6))),
                       dayText(m_monday) + QStringLiteral(" 08:00 16:00 8 Hours"),
                       dayText(m_monday.addDays(2)) + QStringLiteral(" 10:00 14:30 4 Hours 30 Mins"),
                       QStringLiteral("Hours Worked : 12 Hours 30 Mins"),
                       QStringLiteral("Hours Expected : ") + NoData,
                       QStringLiteral("Hours Difference : ") + NoData,
                       QStringLiteral("Holiday Allowance : ") + NoData,
                       QStringLiteral("Holiday Used : ") + NoData,
                       QStringLiteral("Holiday Remaining : ") + NoData});
    // Her sheet's first page, for a person to look at.
    const QString pdf = pdfFiles(m_tracker.printed).last();
    QFile::remove(Journey::outputFolder() + QStringLiteral("/zara-time-sheet.pdf"));
    QVERIFY(QFile::copy(pdf, Journey::outputFolder() + QStringLiteral("/zara-time-sheet.pdf")));

    journey.step(QStringLiteral("Payroll after Zara swiped"));
    QCOMPARE(payroll(QStringLiteral("payroll-march.png")), payBefore);

    journey.step(QStringLiteral("The program log names Zara's contract once"));
    QStringList named;
    const QStringList lines = logLines();
    for (qsizetype i = logged; i < lines.size(); ++i)
        if (lines.at(i).contains(QStringLiteral("DayState: staff member ") + zaraId))
            named << lines.at(i);
    QCOMPARE(named.size(), 1);
    QVERIFY2(named.first().contains(QStringLiteral("(0 hours over 0 shifts)")),
             qPrintable(named.first()));
}

// Hal's and Sid's Tuesday, a "1 day" holiday and a "Single Day" sickness
// entered in both orders, is the holiday's in every view:
// | view                       | by hand (40 / 5 = 8 hours a day, 200 a year)   |
// |----------------------------|------------------------------------------------|
// | tblHolidayStats            | 200 available, 8 used, 192 remaining           |
// | time sheet, staff report   | 200 Hours (25 Days), 8 Hours (1 Days), 192     |
// |                            | Hours (24 Days)                                |
// | payroll's sick deduction   | 0.00 (not 8 x 10.00 = 80.00)                   |
// The same after the holiday's row is saved again unchanged (on a database
// server the row moves on disk).
void tst_ZeroHours::sharedDayIsTheHolidays()
{
    Journey journey;
    const QStringList holidayLines{QStringLiteral("Holiday Allowance : 200 Hours (25 Days)"),
                                   QStringLiteral("Holiday Used : 8 Hours (1 Days)"),
                                   QStringLiteral("Holiday Remaining : 192 Hours (24 Days)")};
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            journey.step(QStringLiteral("The holidays saved again unchanged"));
            m_tracker.site->connection().execute(
                QStringLiteral("UPDATE tblAbsences SET EndTime = EndTime WHERE StartDate <> "
                               "EndDate AND UserID IN (?, ?)"),
                {m_tracker.site->shiftMember(Hal).id, m_tracker.site->shiftMember(Sid).id});
        }
        // Filled as the tracker's start fills it.
        modGeneral::RebuildHolidayStats();
        for (const QString &name : {Hal, Sid}) {
            journey.step(QStringLiteral("tblHolidayStats of ") + name);
            QSqlQuery q = m_tracker.site->connection().query(
                QStringLiteral("SELECT HolidayAvailableThisYear, HolidayUsedThisYear, "
                               "HolidayRemainingThisYear FROM tblHolidayStats WHERE UserID = ?"),
                {m_tracker.site->shiftMember(name).id});
            QVERIFY(q.next());
            QCOMPARE((QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}),
                     (QList<int>{200, 8, 192}));
            QVERIFY(!q.next());

            journey.step(name + QStringLiteral("'s time sheet, week 1"));
            const QString sheet =
                printTimeSheet(m_tracker, Kitchen, name, m_monday, m_monday.addDays(6));
            checkLines(sheet, holidayLines);
            journey.step(name + QStringLiteral("'s staff detail report"));
            checkLines(printUserDetails(m_tracker, Kitchen, name), holidayLines);
        }
        journey.step(QStringLiteral("Payroll of March"));
        const QMap<QString, QStringList> shown = payroll();
        QCOMPARE(shown.value(Hal), marchPayroll.value(Hal));
        QCOMPARE(shown.value(Sid), marchPayroll.value(Sid));
    }
}

// Tess, on 37.5 hours over 5 shifts at 10.00 an hour: sick Monday to Friday
// of week 2, the payroll deducts 5 x 7.5 x 10.00 = 375.00 (read as 38 hours
// it took 380.00); her week 1, 09:00 to 16:30 each day, is expected at 7.5
// hours a day, "37 Hours 30 Mins", as worked: no difference.
void tst_ZeroHours::thirtySevenAndAHalfHours()
{
    Journey journey;
    journey.step(QStringLiteral("Payroll of March"));
    QCOMPARE(payroll().value(Tess), marchPayroll.value(Tess));

    journey.step(QStringLiteral("Tess's time sheet, week 1"));
    const QString sheet = printTimeSheet(m_tracker, Kitchen, Tess, m_monday, m_monday.addDays(6));
    QStringList wanted;
    for (int d = 0; d < 5; ++d)
        wanted << dayText(m_monday.addDays(d)) + QStringLiteral(" 09:00 16:30 7 Hours 30 Mins");
    wanted << QStringLiteral("Hours Worked : 37 Hours 30 Mins")
           << QStringLiteral("Hours Expected : 37 Hours 30 Mins")
           << QStringLiteral("Hours Difference : ") + NoData;
    checkLines(sheet, wanted);
}

// Members without daily hours who are sick or have overtime, added to the
// site (SiteFixture::addWithoutDailyHoursStaff), each at 10.00 an hour. A
// day without daily hours expects nothing: no overtime is paid for it and a
// sickness on it takes nothing back; the rest of the pay stands. By hand,
// March (basic a twelfth of the salary):
// | member | contract              | basic   | overtime         | sick          | gross   |
// |--------|-----------------------|---------|------------------|---------------|---------|
// | Nina   | 0 over 0, 12000       | 1000.00 | 0.00             | 0.00          | 1050.00 |
// |        | (and a bonus of 50)   |         |                  |               |         |
// | Tom    | 20 over 0, 12000      | 1000.00 | 0.00             | 0.00          | 1000.00 |
// | Eli    | 40 over empty, 12000  | 1000.00 | 0.00             | 0.00          | 1000.00 |
// | Cora   | 40 over 5 to Wed wk2, | 2000.00 | Tue, Wed: 2 x 60 | Mon to Wed: 3 | 1920.00 |
// |        | 0 over 0 from Thu,    |         | x 8 x 10 / 60 =  | x 8 x 10 =    |         |
// |        | 24000 both            |         | 160.00; Thu, Fri | 240.00; Thu,  |         |
// |        |                       |         | nothing          | Fri nothing   |         |
// The payroll opens without a box, twice, and every other member's line is
// as before. In the weekly grid of week 1 the totals of Nina (8), Tom (8),
// Rex on a tracker record of 0 over 0 (40, were over-worked) and Fern on
// one of 40 over 0 (24, were under-worked) are black; in March's monthly
// grid too.
void tst_ZeroHours::withoutDailyHoursSickAndOvertime()
{
    Journey journey;
    const QString nina = QStringLiteral("Nina Nohours");
    const QString tom = QStringLiteral("Tom Twenty");
    const QString rex = QStringLiteral("Rex Recordonly");
    const QString fern = QStringLiteral("Fern Fortyrecord");
    journey.step(QStringLiteral("Members without daily hours added, sick and with overtime"));
    QVERIFY2(m_tracker.site->addWithoutDailyHoursStaff(), qPrintable(m_tracker.site->failure()));

    QMap<QString, QStringList> wanted = marchPayroll;
    wanted.insert(nina, {"1000.00", "0.00", "0.00", "1050.00"});
    wanted.insert(tom, {"1000.00", "0.00", "0.00", "1000.00"});
    wanted.insert(QStringLiteral("Eli Emptycell"), {"1000.00", "0.00", "0.00", "1000.00"});
    wanted.insert(QStringLiteral("Cora Change"), {"2000.00", "160.00", "240.00", "1920.00"});
    for (int opened = 1; opened <= 2; ++opened) {
        journey.step(QStringLiteral("Payroll of March, opened %1 time(s)").arg(opened));
        (*m_tracker.script)->clear();
        QCOMPARE(payroll(opened == 1 ? QStringLiteral("payroll-without-daily-hours.png")
                                     : QString()),
                 wanted);
        QCOMPARE((*m_tracker.script)->texts(), QStringList());
    }

    journey.step(Kitchen + QStringLiteral(", weekly grid of week 1"));
    QAbstractItemModel *week = grid(QStringLiteral("Weekly"), m_monday);
    QVERIFY(week);
    QCOMPARE((*m_tracker.script)->texts(), QStringList());
    QVERIFY(m_tracker.form->grab().save(Journey::outputFolder()
                                        + QStringLiteral("/weekly-grid-without-daily-hours.png")));
    for (const GridRow &row : week1)
        checkGridRow(week, row);
    checkGridRow(week, zaraWeek1);
    const QString sick = QStringLiteral("Sick");
    checkGridRow(week, {nina, {Works, sick, E, E, E, E, E}, "8"});
    checkGridRow(week, {tom, {Works, E, E, sick, sick, E, E}, "8"});
    checkGridRow(week, {rex, {Works, Works, Works, Works, Works, E, E}, "40"});
    checkGridRow(week, {fern, {Works, Works, Works, E, E, E, E}, "24"});
    // The totals' colours, and the totals of March.
    const auto totalColours = [this](const QStringList &names) {
        auto *roster = m_tracker.form->findChild<RosterGrid *>(QStringLiteral("RosterGrid"));
        QMap<QString, QString> shown;
        for (int r = 1; roster && r < roster->Rows(); ++r) {
            if (names.contains(roster->TextMatrix(r, 1)))
                shown.insert(roster->TextMatrix(r, 1),
                             roster->TextMatrix(r, roster->Cols() - 1) + u'|'
                                 + QString::number(roster->cell(r, roster->Cols() - 1).foreColor));
        }
        return shown;
    };
    QCOMPARE(totalColours({nina, tom, rex, fern}),
             (QMap<QString, QString>{{nina, "8|0"}, {tom, "8|0"}, {rex, "40|0"}, {fern, "24|0"}}));
    journey.step(Kitchen + QStringLiteral(", monthly grid of March"));
    QVERIFY(grid(QStringLiteral("Monthly"), QDate(m_tuesday.year(), 3, 1)));
    QCOMPARE((*m_tracker.script)->texts(), QStringList());
    QCOMPARE(totalColours({nina, tom, rex, fern}),
             (QMap<QString, QString>{{nina, "8|0"}, {tom, "8|0"}, {rex, "40|0"}, {fern, "24|0"}}));
}

} // namespace zerohours

using zerohours::tst_ZeroHours;

// The journey, and the same with the site on the test PostgreSQL server.
QELM_JOURNEY_MAIN_ON_BOTH_BACKENDS(tst_ZeroHours, zerohours::siteBackend,
                                   "tst_zerohours_postgres.cpp")

#include "tst_zerohours.moc"
