// The staff browser window of the tracker: a contract added on the
// Financial tab by the user's own clicks and keys carries the member's
// holiday allowance into tblHolidayStats, the time sheet and the staff
// detail report.

#include "adminfixture.h"

#include "frmstaffbrowser.h"

#include "staffdb/browser/ui/ctlstaffbrowser.h"
#include "staffdb/browser/ui/shiftstab.h"
#include "staffdb/browser/ui/staffrecordform.h"

#include "rtvpreferences.h"
#include "startuprebuilds.h"
#include "timesheetfigures.h"
#include "userdetailreport.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/recordingsurface.h"
#include "caretclick.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

class TstStaffBrowserWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void newContractCarriesTheAllowance_data() { backendRows(); }
    void newContractCarriesTheAllowance();
    void hoursNeedShifts_data() { backendRows(); }
    void hoursNeedShifts();
    void hoursAreStoredAsTyped_data() { test::backendRows(); }
    void hoursAreStoredAsTyped();
};

// Hal is on 160 hours a year, 40 hours over 5 shifts, under a contract for
// the whole of 2026. A new contract from 1 July at 30 hours lies over the
// old one and holds the year's last 184 days: at the member's 160 a year
// both rows accrue 160 x 181/365 + 160 x 184/365 = 160 hours, 26.67 days of
// the 6-hour days running on 16 December. Stored with an allowance of 0, the
// new row made the year 160 x 181/365 = 79.34, 79 hours.
namespace {

// Hal Holiday of Acme's Sales, on 160 hours a year, with the rows the
// browser's Add New Staff Member makes beside the member's and a contract
// for the whole of 2026 at 40 hours over 5 shifts.
void addHal(StaffDatabase &db, const QString &hal)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addStaff(hal, QStringLiteral("Hal Holiday"), guidFor(11), dayNumber(QDate(2024, 1, 1)));
    db.c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET HolidayAllowance = 160"));
    db.c().execute(QStringLiteral("UPDATE tblUsers SET UserContactID = ?, UserImageGUID = ?"),
                   {hal, hal});
    db.c().execute(QStringLiteral("INSERT INTO tblContacts (ContactGUID, ContactName, "
                                  "ContactAddressID) VALUES (?, 'Hal Holiday', ?)"),
                   {hal, hal});
    db.c().execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1) VALUES (?, '1 Quay')"),
                   {hal});
    db.c().execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"),
                   {hal});
    db.c().execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName) VALUES (?, 'Northern')"),
                   {hal});
    db.c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET BankID = ?"), {hal});
    db.addShift(hal, QDate(2026, 1, 1), QDate(2026, 12, 31), 24000, 10);
}

// The window shown, Hal clicked in the tree and the Financial tab open.
bool openFinancialTab(frmStaffBrowser &window, const QString &hal)
{
    window.CompanyID = Acme;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.Activate();
    kdl::ctlStaffBrowser &browser = *window.StaffBrowser;
    QTreeWidget *tree = browser.tvwStaff();
    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == hal)
            node = *it;
    }
    if (!node)
        return false;
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QTabBar *tabs = browser.SSTab1()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    return browser.lblMemberName()->text() == QStringLiteral("Hal Holiday")
           && browser.SSTab1()->currentIndex() == 1;
}

// Hal on a database of the backend, the staff browser window on 16 December
// 2026 and the messages it shows; open() shows Hal's Financial tab.
struct HalsFinances
{
    explicit HalsFinances(Backend backend) : db{backend} {}
    bool open() { return openFinancialTab(window, hal); }

    StaffDatabase db;
    const QString hal = [this] {
        addHal(db, guidFor(31));
        return guidFor(31);
    }();
    ScopedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    ScopedMessageScript script;
    frmStaffBrowser window;
};

// Types into a box as the user does: click, select all, keys.
void typeInto(QLineEdit *box, const QString &typed)
{
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, typed);
}

} // namespace

void TstStaffBrowserWindow::newContractCarriesTheAllowance()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    const QString hal = guidFor(31);
    addHal(db, hal);
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    RtvPreferences::setHolidayStart(QStringLiteral("01/01"));

    ScopedMessageScript script;
    frmStaffBrowser window;
    QVERIFY(openFinancialTab(window, hal));
    kdl::ctlStaffBrowser &browser = *window.StaffBrowser;
    QCOMPARE(browser.recordForm()->txtHolidayAllowance()->text(), QStringLiteral("160"));

    kdl::ShiftsTab *shifts = browser.shiftsTab();
    QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
    QVERIFY(shifts->fraShift()->isVisible());
    QDateEdit *from = shifts->DTShiftStart();
    QVERIFY(test::clickIntoText(from, 0));
    QTest::keyClicks(from, QStringLiteral("01/07/2026"));
    QCOMPARE(from->date(), QDate(2026, 7, 1));
    QDateEdit *to = shifts->DTShiftEnd();
    QVERIFY(test::clickIntoText(to, 0));
    QTest::keyClicks(to, QStringLiteral("31/12/2027"));
    QCOMPARE(to->date(), QDate(2027, 12, 31));
    for (const auto &[box, typed] :
         {std::pair{shifts->txtWeeklyHours(), "30"}, std::pair{shifts->txtShifts(), "5"},
          std::pair{shifts->txtAnnualSalary(), "18000"}, std::pair{shifts->txtHourlyRate(), "10"}})
        typeInto(box, QString::fromLatin1(typed));
    QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
    QCOMPARE(shifts->lstShifts()->count(), 2);
    QCOMPARE(script->texts(), QStringList());
    window.close();

    QCOMPARE(StartupRebuilds::holidayStats(db.c(), Clock::today()), StartupRebuilds::Done::Whole);
    QSqlQuery q = db.c().query(QStringLiteral("SELECT HolidayAvailableThisYear, "
                                              "HolidayUsedThisYear, HolidayRemainingThisYear "
                                              "FROM tblHolidayStats WHERE UserID = ?"),
                               {hal});
    QVERIFY(q.next());
    QCOMPARE((QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}),
             (QList<int>{160, 0, 160}));

    const HolidayFigures sheet =
        TimeSheetFigures::GetHolidayFigures(hal, dayNumber(Clock::today()), 6);
    QCOMPARE(sheet.allowance, QStringLiteral("Holiday Allowance : 160 Hours (26.67 Days)"));
    QCOMPARE(sheet.remaining, QStringLiteral("Holiday Remaining : 160 Hours (26.67 Days)"));

    RecordingSurface report;
    UserDetailReport().printReport(hal, report);
    for (const QString &line : {QStringLiteral("Weekly Hours : 30"),
                                QStringLiteral("Holiday Allowance : 160 Hours (26.67 Days)"),
                                QStringLiteral("Holiday Used : 0 Hours (0 Days)"),
                                QStringLiteral("Holiday Remaining : 160 Hours (26.67 Days)")})
        QVERIFY2(report.texts().contains(line),
                 qPrintable(line + QStringLiteral(" not in ") + report.texts().join(u'|')));
    // The new row holds the allowance the box showed.
    QCOMPARE(db.c()
                 .scalar(QStringLiteral("SELECT HolidayAllowance FROM tblWeeklyShifts WHERE "
                                        "UserID = ? AND WeeklyHours = 30"),
                         {hal})
                 .toInt(),
             160);
}

// Weekly hours are worked in shifts: a contract of hours over 0 or no
// shifts is refused with a message that says why, the editor keeps what was
// typed and nothing is stored; with shifts typed the same contract is saved.
// 0 hours over 0 shifts, a zero-hours contract, are saved without a word.
void TstStaffBrowserWindow::hoursNeedShifts()
{
    QELM_FETCH_BACKEND();
    HalsFinances site{Backend(backend)};
    QVERIFY(site.open());
    kdl::ShiftsTab *shifts = site.window.StaffBrowser->shiftsTab();
    const auto rows = [&site] {
        return site.db.c().scalar(QStringLiteral("SELECT COUNT(*) FROM tblWeeklyShifts")).toInt();
    };

    QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
    typeInto(shifts->txtWeeklyHours(), QStringLiteral("37"));
    for (const QString &typed : {QStringLiteral("0"), QString(), QStringLiteral(" ")}) {
        typeInto(shifts->txtShifts(), typed);
        site.script->clear();
        QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
        QCOMPARE(site.script->texts(),
                 QStringList(QStringLiteral("A contract of 37 hours a week needs its weekly "
                                            "shifts: please type how many shifts the hours are "
                                            "worked in.")));
        QVERIFY(shifts->fraShift()->isVisible());
        QCOMPARE(shifts->txtWeeklyHours()->text(), QStringLiteral("37"));
        QCOMPARE(shifts->txtShifts()->text(), typed);
        QCOMPARE(shifts->lstShifts()->count(), 1);
        QCOMPARE(rows(), 1);
    }
    typeInto(shifts->txtShifts(), QStringLiteral("5"));
    site.script->clear();
    QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
    QCOMPARE(site.script->texts(), QStringList());
    QCOMPARE(shifts->lstShifts()->count(), 2);
    QCOMPARE(site.db.c()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM tblWeeklyShifts WHERE "
                                        "WeeklyHours = 37 AND WeeklyShifts = 5"))
                 .toInt(),
             1);

    QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
    QCOMPARE(shifts->txtWeeklyHours()->text(), QStringLiteral("0"));
    QCOMPARE(shifts->txtShifts()->text(), QStringLiteral("0"));
    QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
    QCOMPARE(site.script->texts(), QStringList());
    QCOMPARE(shifts->lstShifts()->count(), 3);
    QCOMPARE(rows(), 3);
    site.window.close();
}

// Weekly hours are stored as typed, 37.5 in a new contract row and in the
// tracker record alike (a server's integer column made them 38). A value the
// column cannot keep as typed (more than two places) or that is no number is
// refused with a message that says why; the box keeps what was typed and
// nothing is stored.
void TstStaffBrowserWindow::hoursAreStoredAsTyped()
{
    QELM_FETCH_BACKEND();
    HalsFinances site{Backend(backend)};
    QVERIFY(site.open());
    kdl::ctlStaffBrowser &browser = *site.window.StaffBrowser;
    kdl::ShiftsTab *shifts = browser.shiftsTab();
    const auto stored = [&site](const char *table) {
        QStringList hours;
        QSqlQuery q =
            site.db.c().query(QStringLiteral("SELECT WeeklyHours FROM %1 ORDER BY WeeklyHours")
                                  .arg(QLatin1String(table)));
        while (q.next())
            hours << QString::number(q.value(0).toDouble());
        return hours;
    };
    const QStringList recordBefore = stored("tblTrackerUserInfo");

    QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
    typeInto(shifts->txtWeeklyHours(), QStringLiteral("37.5"));
    typeInto(shifts->txtShifts(), QStringLiteral("5"));
    QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
    QCOMPARE(site.script->texts(), QStringList());
    QCOMPARE(stored("tblWeeklyShifts"), (QStringList{"37.5", "40"}));
    QListWidget *list = shifts->lstShifts();
    for (const QString &typed : {QStringLiteral("37.333"), QStringLiteral("abc")}) {
        const QString refused =
            QStringLiteral("the field 'tbl%1.WeeklyHours' takes a number with at most 2 decimal "
                           "places, not '%2'.");
        QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
        typeInto(shifts->txtWeeklyHours(), typed);
        typeInto(shifts->txtShifts(), QStringLiteral("5"));
        site.script->clear();
        QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
        QCOMPARE(site.script->texts().size(), 1);
        QVERIFY2(site.script->texts().first().contains(refused.arg("WeeklyShifts", typed)),
                 qPrintable(site.script->texts().first()));
        QVERIFY(shifts->fraShift()->isVisible());
        QCOMPARE(shifts->txtWeeklyHours()->text(), typed);
        QCOMPARE(list->count(), 2);
        QCOMPARE(stored("tblWeeklyShifts"), (QStringList{"37.5", "40"}));
    }
    // Chosen again, the period shows what was typed; typed for the staff
    // record, the record saves it.
    // Hal and the Financial tab again (a saved record shows its first
    // tab), then the period.
    const auto choosePeriod = [&] {
        if (!site.open())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        return shifts->fraShift()->isVisible();
    };
    QVERIFY(choosePeriod());
    QCOMPARE(shifts->txtWeeklyHours()->text(), QStringLiteral("37.5"));
    QCOMPARE(recordBefore, QStringList{"40"});
    typeInto(shifts->txtWeeklyHours(), QStringLiteral("37.5"));
    site.script->clear();
    QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
    QCOMPARE(site.script->texts(), QStringList());
    QCOMPARE(stored("tblTrackerUserInfo"), QStringList{"37.5"});

    // The staff record refuses 37.333 as well, and keeps its 37.5.
    QVERIFY(choosePeriod());
    site.script->clear();
    typeInto(shifts->txtWeeklyHours(), QStringLiteral("37.333"));
    QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
    QCOMPARE(site.script->texts().size(), 1);
    QVERIFY2(site.script->texts().first().contains(QStringLiteral(
                 "the field 'tblTrackerUserInfo.WeeklyHours' takes a number with at most 2 "
                 "decimal places, not '37.333'.")),
             qPrintable(site.script->texts().first()));
    QCOMPARE(stored("tblTrackerUserInfo"), QStringList{"37.5"});
    site.window.close();
}

QELM_TEST_MAIN(TstStaffBrowserWindow)
#include "tst_staffbrowserwindow.moc"
