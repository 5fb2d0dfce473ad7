// The staff browser and its windows, on the fixture's staff, checked for
// text that does not fit, boxes too low for their font and overlaps.

#include "browserfixture.h"

#include "../ui/ctlstaffbrowser.h"
#include "../ui/frmglobalovertimebrowser.h"
#include "../ui/frmnewmember.h"
#include "../ui/frmnoteeditor.h"
#include "../ui/frmovertimebrowser.h"
#include "../ui/frmovertimeedit.h"
#include "../ui/frmpicpreview.h"
#include "../ui/frmqualifications.h"
#include "../ui/frmselector.h"
#include "../ui/shiftstab.h"
#include "../ui/staffrecordform.h"
#include "../staffdata.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "numberboxcheck.h"
#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace browserwindows {

// Sets up what the windows need before they are made: a fixed locale and a filled SQLite staff
// database set as StaffData's connection. The window bodies pass no connection of their own, so
// this object has to exist before they run and outlive the windows they return.
struct BrowserWindows
{
    BrowserWindows()
    {
        // Dates and numbers are formatted by the default locale, so fixing it keeps the measured
        // texts the same on any machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // db is a member, so it is fully built before this constructor body runs and get() is
        // valid here.
        qelm::kdl::StaffData::setStaffConnection(db.get());
    }
    browserfixture::StaffDatabase db{qelm::db::Backend::SQLite};
};

// The browser in a program's mode, showing one member's record.
QWidget *record(const QString &member, int mode = qelm::kdl::ctlStaffBrowser::Rotavo)
{
    // Chooses the member with a real mouse click, so the record is filled through the same path as
    // in use. A key that the tree lacks gets no click, and the browser is returned with no record
    // chosen. The caller receives a raw pointer to a window without a parent.
    auto *browser = new qelm::kdl::ctlStaffBrowser;
    browser->setBrowserMode(mode);
    qelm::test::showLaidOut(browser);
    browser->LoadBrowser(browserfixture::Acme);
    QTreeWidget *tree = browser->tvwStaff();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == member) {
            // visualItemRect() is relative to the viewport, so an item out of sight must first be
            // scrolled in or the click would land outside it.
            tree->scrollToItem(*it);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(*it).center());
        }
    browser->hide();
    return browser;
}

} // namespace browserwindows

QELM_WINDOW(ctlStaffBrowser)
{
    return browserwindows::record(browserfixture::Mary);
}
// Leo is the fixture's leaver, so this record carries leaving details that Mary's lacks.
QELM_WINDOW(LeaverRecord)
{
    return browserwindows::record(browserfixture::Leo);
}
// Cardola's browser shows every tab of the record.
QELM_WINDOW(CardolaRecord)
{
    return browserwindows::record(browserfixture::Mary, qelm::kdl::ctlStaffBrowser::Cardola);
}
// This window and those below are only constructed, with no row or mode given, so they are checked
// in the state their constructors leave.
QELM_WINDOW(frmGlobalOvertimeBrowser)
{
    return new qelm::kdl::frmGlobalOvertimeBrowser;
}
QELM_WINDOW(frmNewMember)
{
    return new qelm::kdl::frmNewMember;
}
QELM_WINDOW(frmNoteEditor)
{
    return new qelm::kdl::frmNoteEditor;
}
QELM_WINDOW(frmOvertimeBrowser)
{
    return new qelm::kdl::frmOvertimeBrowser;
}
QELM_WINDOW(frmOvertimeEdit)
{
    return new qelm::kdl::frmOvertimeEdit;
}
QELM_WINDOW(frmPicPreview)
{
    return new qelm::kdl::frmPicPreview;
}
QELM_WINDOW(frmQualifications)
{
    return new qelm::kdl::frmQualifications;
}
QELM_WINDOW(frmSelector)
{
    return new qelm::kdl::frmSelector;
}

namespace browserwindows {

// The browser on its own staff database, its member's record shown; each
// open() makes it afresh, as a person's next visit does.
struct SavedBox
{
    // The database is built on the given backend before the body runs, and the browser stays empty
    // until open().
    explicit SavedBox(qelm::db::Backend backend) : db(backend)
    {
        qelm::kdl::StaffData::setStaffConnection(db.get());
    }
    // The order matters: the browser goes while its connection still works, then StaffData lets go
    // of the connection, and only after this body is db itself destroyed.
    ~SavedBox()
    {
        browser.reset();
        qelm::kdl::StaffData::setStaffConnection(nullptr);
    }

    // Mary's record on the tab, her first contract chosen on the Financial
    // tab's list when asked.
    qelm::kdl::ctlStaffBrowser &open(int tab, bool contract)
    {
        // Assigning the new browser destroys the previous one, so a reference or box pointer from
        // an earlier open() is no longer valid after this line.
        browser = std::make_unique<qelm::kdl::ctlStaffBrowser>();
        // Lets show() run the usual show and layout steps without putting a window on the screen.
        browser->setAttribute(Qt::WA_DontShowOnScreen);
        browser->setBrowserMode(qelm::kdl::ctlStaffBrowser::Rotavo);
        browser->show();
        browser->LoadBrowser(browserfixture::Acme);
        QTreeWidget *tree = browser->tvwStaff();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == browserfixture::Mary) {
                tree->scrollToItem(*it);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualItemRect(*it).center());
            }
        }
        browser->SSTab1()->setCurrentIndex(tab);
        // The tab has to be current first, so that its list is laid out and the item's rectangle
        // is where the click goes. With an empty list nothing is chosen.
        if (contract) {
            QListWidget *list = browser->shiftsTab()->lstShifts();
            if (list->count() > 0)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(0)).center());
        }
        return *browser;
    }

    // Fills in the name and the two database ends of a box; the caller adds open and save. Both
    // ends go straight to the table, past the browser, so they show what was really stored. The
    // lambdas keep this object's address, so it must outlive the box.
    qelm::test::SavedNumberBox saved(const QString &name, const QString &table,
                                     const QString &column, const QString &key)
    {
        qelm::test::SavedNumberBox box;
        box.name = name;
        // Table, column and condition become part of the SQL text, so they must come from the test
        // itself; only the stored value is bound.
        const QString where = QStringLiteral(" FROM %1 WHERE %2").arg(table, key);
        box.stored = [this, column, where] {
            return db.connection().scalar(QStringLiteral("SELECT ") + column + where);
        };
        box.store = [this, table, column, key](const QVariant &value) {
            db.connection().execute(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, key), {value});
        };
        return box;
    }

    browserfixture::StaffDatabase db;
    std::unique_ptr<qelm::kdl::ctlStaffBrowser> browser;
};

} // namespace browserwindows

// "Save Shift" on a contract of 0 hours over 5 shifts (so any hours and any
// shifts typed make a contract), each amount box of the editor; "Save Staff
// Details" with the record's Holiday Allowance.
QELM_NUMBER_SAVES(ctlStaffBrowser)
{
    browserwindows::SavedBox site(saves.backend());
    const QString contract = QStringLiteral("{E0000000-0000-0000-0000-000000000001}");
    site.db.connection().execute(
        QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                       "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, HourlyRate, "
                       "ShiftDeleted) VALUES (?, ?, 16000, 16364, 0, 5, 160, 0, 0, 0)"),
        {contract, browserfixture::Mary});
    const QString key = QStringLiteral("ShiftID = '%1'").arg(contract);
    const struct
    {
        // Pairs each column with the getter of its edit box, so one loop serves all the amounts.
        const char *column;
        QLineEdit *(qelm::kdl::ShiftsTab::*box)() const;
    } amounts[] = {{"WeeklyHours", &qelm::kdl::ShiftsTab::txtWeeklyHours},
                   {"WeeklyShifts", &qelm::kdl::ShiftsTab::txtShifts},
                   {"AnnualSalary", &qelm::kdl::ShiftsTab::txtAnnualSalary},
                   {"HourlyRate", &qelm::kdl::ShiftsTab::txtHourlyRate}};
    for (const auto &a : amounts) {
        qelm::test::SavedNumberBox box =
            site.saved(QStringLiteral("Save Shift ") + QLatin1String(a.column),
                       QStringLiteral("tblWeeklyShifts"), QLatin1String(a.column), key);
        // open makes a new browser and save clicks in whichever browser is current, so open has to
        // run first. Holding a by reference is fine because check() runs within the same turn of
        // the loop.
        box.open = [&site, &a] { return (site.open(1, true).shiftsTab()->*(a.box))(); };
        box.save = [&site] { site.browser->shiftsTab()->cmdSaveShift()->click(); };
        saves.check(box);
    }
    qelm::test::SavedNumberBox allowance = site.saved(
        QStringLiteral("Save Staff Details HolidayAllowance"), QStringLiteral("tblTrackerUserInfo"),
        QStringLiteral("HolidayAllowance"), QStringLiteral("UserID = '%1'").arg(browserfixture::Mary));
    // The allowance belongs to the record and not to a contract, so no contract is chosen, and it
    // is saved by the browser's own button instead of the tab's.
    allowance.open = [&site] { return site.open(1, false).recordForm()->txtHolidayAllowance(); };
    allowance.save = [&site] { site.browser->cmdSave()->click(); };
    saves.check(allowance);
}

// The Overtime Editor on a period of a day's overtime.
QELM_NUMBER_SAVES(frmOvertimeEdit)
{
    // Used here for its database and shared connection only; its browser is never opened.
    browserwindows::SavedBox site(saves.backend());
    site.db.connection().execute(
        QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, Amount, "
                       "AmountType, Rate, Deleted) VALUES (7, ?, 16000, 16000, 30, 1, 0, 0)"),
        {browserfixture::Mary});
    std::unique_ptr<qelm::kdl::frmOvertimeEdit> editor;
    qelm::test::SavedNumberBox amount =
        site.saved(QStringLiteral("frmOvertimeEdit txtAmount"), QStringLiteral("tblOvertime"),
                   QStringLiteral("Amount"), QStringLiteral("OvertimeID = 7"));
    // The mode and the row's number are set between construction and show(), so both are in place
    // when the editor appears. A second open replaces the editor, and save then clicks in the new
    // one.
    amount.open = [&editor] {
        editor = std::make_unique<qelm::kdl::frmOvertimeEdit>();
        editor->setAttribute(Qt::WA_DontShowOnScreen);
        editor->SetFormMode = qelm::kdl::frmOvertimeEdit::ChangeMode;
        editor->ovID = 7;
        editor->show();
        return editor->txtAmount();
    };
    amount.save = [&editor] { editor->cmdSave()->click(); };
    saves.check(amount);
    // Closes the editor while site still holds the connection it works on.
    editor.reset();
}

QELM_WINDOW_CHECK(browserwindows::BrowserWindows)
