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
#include "../staffdata.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace browserwindows {

struct BrowserWindows
{
    BrowserWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        qelm::kdl::StaffData::setStaffConnection(db.get());
    }
    browserfixture::StaffDatabase db{qelm::db::Backend::SQLite};
};

// The browser in a program's mode, showing one member's record.
QWidget *record(const QString &member, int mode = qelm::kdl::ctlStaffBrowser::Rotavo)
{
    auto *browser = new qelm::kdl::ctlStaffBrowser;
    browser->setBrowserMode(mode);
    qelm::test::showLaidOut(browser);
    browser->LoadBrowser(browserfixture::Acme);
    QTreeWidget *tree = browser->tvwStaff();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == member) {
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
QELM_WINDOW(LeaverRecord)
{
    return browserwindows::record(browserfixture::Leo);
}
// Cardola's browser shows every tab of the record.
QELM_WINDOW(CardolaRecord)
{
    return browserwindows::record(browserfixture::Mary, qelm::kdl::ctlStaffBrowser::Cardola);
}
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

QELM_WINDOW_CHECK(browserwindows::BrowserWindows)
