/*
 * Puts the staff browser control into a dialog with a menu bar. The constructor builds the menus,
 * creates the control and gives it the shared connection if there is one. exec() then calls
 * Activate(), which passes on RxqMode and CompanyID and loads the staff, so both must be set
 * between construction and exec().
 */
#include "frmstaffbrowser.h"

#include "adminwindow.h"

#include "tracker/core/clsdata.h"
#include "staffdb/browser/ui/ctlstaffbrowser.h"
#include "trackerstate.h"

#include "platform/errortrap.h"

#include <QMenuBar>
#include <QVBoxLayout>

namespace qelm {

frmStaffBrowser::frmStaffBrowser(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmStaffBrowser", QStringLiteral("Staff Browser"), 11805, 7965 + 300);
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("mnuBar"));
    menu->setStyleSheet(QStringLiteral("QMenuBar, QMenu { background: white; }"));
    QMenu *file = menu->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *open = file->addAction(QStringLiteral("Open Database"));
    open->setObjectName(QStringLiteral("mnuFileOpen"));
    open->setEnabled(false); // the tracker opens databases itself
    file->addSeparator();
    mnuFileExit = file->addAction(QStringLiteral("E&xit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    QMenu *staff = menu->addMenu(QStringLiteral("Staff Member"));
    staff->setObjectName(QStringLiteral("mnuStaff"));
    mnuStaffNew = staff->addAction(QStringLiteral("Add New Staff Member"));
    mnuStaffNew->setObjectName(QStringLiteral("mnuStaffNew"));

    StaffBrowser = new kdl::ctlStaffBrowser(this);
    StaffBrowser->setObjectName(QStringLiteral("StaffBrowser"));
    StaffBrowser->setBrowserMode(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(45), twipsY(45), twipsX(45), twipsY(45));
    layout->setMenuBar(menu);
    layout->addWidget(StaffBrowser);

    // Exit ends the dialog with Accepted, whereas Escape gives Rejected.
    connect(mnuFileExit, &QAction::triggered, this, &QDialog::accept);
    connect(mnuStaffNew, &QAction::triggered, this, [this] {
        trapErrors(QStringLiteral("frmStaffBrowser::mnuStaffNew_Click"),
                   [this] { StaffBrowser->AddStaffMember(); });
    });

    // connection() is asked for only once a connection string is set; without a connection the
    // control is given none here.
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    if (!shared->connectionString().isEmpty() && shared->connection())
        StaffBrowser->setCurConnection(shared->connection());
    StaffBrowser->setSBDevelopmentMode(developmentMode());
}

void frmStaffBrowser::Activate()
{
    // The mode goes in first, so that LoadBrowser() runs with it already set.
    StaffBrowser->setUsingRxqMode(RxqMode);
    StaffBrowser->LoadBrowser(CompanyID);
}

int frmStaffBrowser::exec()
{
    // The result of loading is not checked: after a trapped error the window still opens.
    trapErrors(QStringLiteral("frmStaffBrowser::Form_Activate"), [this] { Activate(); });
    return QDialog::exec();
}

} // namespace qelm
