#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QMenuBar;

namespace qelm::kdl {
class ctlStaffBrowser;
}

namespace qelm::cardapp {

class frmMain;

// The staff browser window: the staff records browser over the card
// application's own staff-database connection. When it closes, the card
// application works on whatever database the browser ended with, and
// LastStaffDB names it.
class frmPlrBrowser : public QDialog
{
    Q_OBJECT

public:
    // main: the window whose page control gets the chosen company.
    explicit frmPlrBrowser(frmMain *main = nullptr, QWidget *parent = nullptr);
    ~frmPlrBrowser() override;

    void Form_Load();
    void mnuDBOpen_Click();
    // A staff database on a PostgreSQL server, chosen in the connection window.
    void mnuDBOpenServer_Click();
    void Form_Unload();

    kdl::ctlStaffBrowser *StaffBrowser = nullptr;
    QMenuBar *menuBar = nullptr;
    QAction *mnuFileExport = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuDBNew = nullptr;
    QAction *mnuDBOpen = nullptr;
    QAction *mnuDBOpenServer = nullptr;
    QAction *mnuDBClose = nullptr;
    QAction *mnuSMAdd = nullptr;

    void done(int result) override;

private:
    // The version check, the company and the staff of the database the
    // browser has open now.
    void showOpenedDatabase();

    frmMain *m_main;
    bool m_unloaded = false;
};

} // namespace qelm::cardapp
