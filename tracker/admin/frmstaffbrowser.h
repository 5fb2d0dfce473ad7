#pragma once

#include <QDialog>

class QAction;
class QMenuBar;

namespace qelm::kdl {
class ctlStaffBrowser;
}

namespace qelm {

// The tracker's window around the staff browser control: all record tabs,
// the tracker's shared connection, the company's staff.
class frmStaffBrowser : public QDialog
{
    Q_OBJECT

public:
    explicit frmStaffBrowser(QWidget *parent = nullptr);

    bool RxqMode = false;
    QString CompanyID;

    kdl::ctlStaffBrowser *StaffBrowser = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuStaffNew = nullptr;

    // Hands the browser its settings and loads the company's staff.
    void Activate();
    int exec() override;
};

} // namespace qelm
