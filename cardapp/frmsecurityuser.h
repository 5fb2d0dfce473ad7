#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;

namespace qelm {
class txt;
}

namespace qelm::cardapp {

// Edits one login user. Its result, StaffString, is the user entry with the
// password hashed; empty when cancelled. Editing shows no password: an empty
// box keeps the stored hash.
class frmSecurityUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmSecurityUser(QWidget *parent = nullptr);

    int FormMode = 1; // 1 add, 2 edit
    QString StaffString;
    QString UserRealname;
    QString UserLogin;
    QString UserPassword; // the stored hash when editing
    bool UserActive = false;

    // What showing the window does first.
    void Activate();
    void cmdSave_Click();
    void cmdCancel_Click();

    txt *txtRealname = nullptr;
    txt *txtUsername = nullptr;
    txt *txtPassword = nullptr;
    QCheckBox *chkActive = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qelm::cardapp
