// The staff browser window of the tracker: a contract added on the
// Financial tab by the user's own clicks and keys carries the member's
// holiday allowance into tblHolidayStats, the time sheet and the staff
// detail report.

#include "adminfixture.h"

#include "frmstaffbrowser.h"

#include "staffdb/browser/ui/ctlstaffbrowser.h"
#include "staffdb/browser/ui/shiftstab.h"
#include "staffdb/browser/ui/staffrecordform.h"

#include "payrollsheet.h"
#include "rtvpreferences.h"
#include "startuprebuilds.h"
#include "timesheetfigures.h"
#include "userdetailreport.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/recordingsurface.h"
#include "caretclick.h"
#include "readability.h"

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
    void numbersTypedAsAPersonTypes_data();
    void numbersTypedAsAPersonTypes();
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
// tracker record alike (a server's integer column made them 38). A value of
// more than two places, or that is no number, is refused with the box's
// message; the box keeps what was typed and nothing is stored.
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
    const QString refused = QStringLiteral("Contracted Weekly Hours takes a number of hours "
                                           "from 0 to 168 with at most 2 decimal places (such "
                                           "as 37.5), not '%1'.");
    for (const QString &typed : {QStringLiteral("37.333"), QStringLiteral("abc")}) {
        QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
        typeInto(shifts->txtWeeklyHours(), typed);
        typeInto(shifts->txtShifts(), QStringLiteral("5"));
        site.script->clear();
        QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
        QCOMPARE(site.script->texts(), QStringList(refused.arg(typed)));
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
    QCOMPARE(site.script->texts(), QStringList(refused.arg(QStringLiteral("37.333"))));
    QCOMPARE(stored("tblTrackerUserInfo"), QStringList{"37.5"});
    site.window.close();
}

void TstStaffBrowserWindow::numbersTypedAsAPersonTypes_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("locale");
    for (const auto &[name, backend] :
         {std::pair{"sqlite", Backend::SQLite}, std::pair{"postgres", Backend::PostgreSQL}}) {
        for (const char *locale : {"en_GB", "de_DE"}) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(locale))))
                << int(backend) << QString::fromLatin1(locale);
        }
    }
}

// Every number box of the Financial tab, typed as a person types, in a
// locale whose decimal is a point and in one whose decimal is a comma (the
// program shows and reads numbers in the system's locale). "Save Shift"
// stores the numbers meant: 37.5 hours over 5 shifts, a salary of 20800
// with its thousands separator, 10.50 an hour; or it refuses the contract
// with the box's message and stores none of it, the editor keeping what was
// typed: the other separator, too many places, letters, junk after the
// number, a sign, an exponent, a value out of range. The pay follows the
// contract: a sick day of 7.5 hours at 10.50 deducts 78.75 from a basic pay
// of 20800 / 12 = 1733.33, leaving 1654.58 (10,50 read as 1050 took the
// whole basic pay). "Save Staff Details" reads its weekly hours the same way.
void TstStaffBrowserWindow::numbersTypedAsAPersonTypes()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, locale);
    const test::ScopedLocale numbers{QLocale(locale)};
    const bool comma = QLocale().decimalPoint() == QLatin1String(",");
    const auto local = [comma](const char *pointed) {
        QString text = QString::fromLatin1(pointed);
        return comma ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text;
    };
    HalsFinances site{Backend(backend)};
    QVERIFY(site.open());
    kdl::ctlStaffBrowser &browser = *site.window.StaffBrowser;
    kdl::ShiftsTab *shifts = browser.shiftsTab();
    QListWidget *list = shifts->lstShifts();
    QLineEdit *hours = shifts->txtWeeklyHours();
    QLineEdit *count = shifts->txtShifts();
    QLineEdit *salary = shifts->txtAnnualSalary();
    QLineEdit *rate = shifts->txtHourlyRate();
    QLineEdit *allowance = browser.recordForm()->txtHolidayAllowance();
    const auto rows = [&site] {
        return site.db.c().scalar(QStringLiteral("SELECT COUNT(*) FROM tblWeeklyShifts")).toInt();
    };

    QTest::mouseClick(shifts->cmdAddNewShift(), Qt::LeftButton);
    QDateEdit *from = shifts->DTShiftStart();
    QVERIFY(test::clickIntoText(from, 0));
    QTest::keyClicks(from, QStringLiteral("01/01/2027"));
    QDateEdit *to = shifts->DTShiftEnd();
    QVERIFY(test::clickIntoText(to, 0));
    QTest::keyClicks(to, QStringLiteral("31/12/2027"));
    const QList<std::pair<QLineEdit *, QString>> meant{
        {hours, local("37.5")},
        {count, QStringLiteral("5")},
        {salary, comma ? QStringLiteral("20.800") : QStringLiteral("20,800")},
        {rate, local("10.50")},
        {allowance, QStringLiteral("160")},
    };
    const auto typeMeant = [&meant] {
        for (const auto &[box, text] : meant)
            typeInto(box, text);
    };
    // What each box refuses, with the caption its message begins with.
    const struct
    {
        QLineEdit *box;
        const char *caption;
        QString typed;
    } wrong[] = {
        {hours, "Contracted Weekly Hours", comma ? QStringLiteral("37.5") : QStringLiteral("37,5")},
        {hours, "Contracted Weekly Hours", local("37.333")},
        {hours, "Contracted Weekly Hours", QStringLiteral("abc")},
        {hours, "Contracted Weekly Hours", QStringLiteral("7x")},
        {hours, "Contracted Weekly Hours", QStringLiteral("-1")},
        {hours, "Contracted Weekly Hours", QStringLiteral("1e3")},
        {hours, "Contracted Weekly Hours", QStringLiteral("169")},
        {count, "Number of Shifts per Week", local("4.5")},
        {count, "Number of Shifts per Week", QStringLiteral("8")},
        {salary, "Annual Salary", comma ? QStringLiteral("20,800") : QStringLiteral("20.800")},
        {salary, "Annual Salary", QStringLiteral("-20800")},
        {rate, "Hourly Rate", comma ? QStringLiteral("10.50") : QStringLiteral("10,50")},
        {rate, "Hourly Rate", QStringLiteral("-1")},
        {allowance, "Holiday Allowance", local("150.5")},
    };
    for (const auto &w : wrong) {
        typeMeant();
        typeInto(w.box, w.typed);
        site.script->clear();
        QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
        const QString shown = site.script->texts().join(QStringLiteral(" | "));
        QVERIFY2(site.script->texts().size() == 1
                     && shown.startsWith(QLatin1String(w.caption) + QStringLiteral(" takes "))
                     && shown.endsWith(QStringLiteral(", not '%1'.").arg(w.typed)),
                 qPrintable(w.typed + QStringLiteral(": ") + shown));
        QVERIFY(shifts->fraShift()->isVisible());
        QCOMPARE(w.box->text(), w.typed);
        QCOMPARE(rows(), 1);
    }
    // Two of the messages whole, as the user reads them.
    typeMeant();
    typeInto(rate, comma ? QStringLiteral("10.50") : QStringLiteral("10,50"));
    site.script->clear();
    QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
    QCOMPARE(site.script->texts(),
             QStringList(comma ? QStringLiteral("Hourly Rate takes an amount of money from 0 to "
                                                "9999,99 with at most 2 decimal places (such as "
                                                "10,5), not '10.50'.")
                               : QStringLiteral("Hourly Rate takes an amount of money from 0 to "
                                                "9999.99 with at most 2 decimal places (such as "
                                                "10.5), not '10,50'.")));
    // The contract as the refusal leaves it, the rate as it was typed, for a
    // person to look at.
    QVERIFY(!test::saveWindowPicture(&site.window,
                                     QStringLiteral("staff-browser-refused-rate-%1-%2")
                                         .arg(locale, backend == int(Backend::SQLite)
                                                          ? QStringLiteral("sqlite")
                                                          : QStringLiteral("postgres")))
                 .isEmpty());
    typeMeant();
    site.script->clear();
    QTest::mouseClick(shifts->cmdSaveShift(), Qt::LeftButton);
    QCOMPARE(site.script->texts(), QStringList());
    QCOMPARE(rows(), 2);
    {
        QSqlQuery q = site.db.c().query(
            QStringLiteral("SELECT WeeklyHours, WeeklyShifts, AnnualSalary, HourlyRate, "
                           "HolidayAllowance FROM tblWeeklyShifts WHERE StartDate = ?"),
            {dayNumber(QDate(2027, 1, 1))});
        QVERIFY(q.next());
        QCOMPARE((QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                                q.value(3).toDouble(), q.value(4).toDouble()}),
                 (QList<double>{37.5, 5, 20800, 10.5, 160}));
    }
    // Chosen again, the contract shows its figures as the boxes read them.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE((QStringList{hours->text(), count->text(), salary->text(), rate->text()}),
             (QStringList{local("37.5"), "5", "20800", local("10.5")}));

    // The pay follows: one sick day on Tuesday 2 March 2027.
    site.db.addAbsence(site.hal, dayNumber(QDate(2027, 3, 2)), dayNumber(QDate(2027, 3, 2)), 1,
                       100);
    const PayrollSheet march = PayrollSheet::compute(site.db.c(), Acme, 3, 2027);
    const qint32 at = march.UserIDInCollection(march.details(), site.hal);
    QVERIFY(at >= 1);
    const PayrollLine &line = march.lines.at(at - 1);
    QCOMPARE(line.basic.roundedToPence(), Money::fromDecimalText(QStringLiteral("1733.33")));
    QCOMPARE(line.sick, Money::fromDecimalText(QStringLiteral("78.75")));
    QCOMPARE(line.totalGross().roundedToPence(), Money::fromDecimalText(QStringLiteral("1654.58")));

    // Save Staff Details reads the record's weekly hours as the editor does.
    const auto recordHours = [&site] {
        return site.db.c()
            .scalar(QStringLiteral("SELECT WeeklyHours FROM tblTrackerUserInfo"))
            .toDouble();
    };
    const QString other = comma ? QStringLiteral("37.5") : QStringLiteral("37,5");
    typeInto(hours, other);
    site.script->clear();
    QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
    QCOMPARE(site.script->texts().size(), 1);
    QVERIFY2(site.script->texts().constFirst().endsWith(QStringLiteral(", not '%1'.").arg(other)),
             qPrintable(site.script->texts().constFirst()));
    QCOMPARE(hours->text(), other);
    QCOMPARE(recordHours(), 40.0);
    typeInto(hours, local("37.5"));
    site.script->clear();
    QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
    QCOMPARE(site.script->texts(), QStringList());
    QCOMPARE(recordHours(), 37.5);
    site.window.close();
}

QELM_TEST_MAIN(TstStaffBrowserWindow)
#include "tst_staffbrowserwindow.moc"
