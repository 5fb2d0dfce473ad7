/*
 * Asks for one login user's name, login, password and active state, and hands the result back as a
 * single string. The caller sets FormMode and, for mode 2, the User fields before showing the
 * window; Activate then copies them into the boxes. Save checks the names and fills StaffString,
 * which the caller reads afterwards: if it is empty, nothing was saved.
 */
#include "frmsecurityuser.h"

#include "clssecurity.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"
#include "platform/toolbox/controls/txt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm::cardapp {

frmSecurityUser::frmSecurityUser(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New User"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto *form = new QFormLayout;
    txtRealname = new txt(this);
    txtUsername = new txt(this);
    txtPassword = new txt(this);
    txtPassword->setPasswordChar(QStringLiteral("*"));
    for (txt *text : {txtRealname, txtUsername, txtPassword})
        declareTextBox(text->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly));
    form->addRow(QStringLiteral("Real Name"), txtRealname);
    form->addRow(QStringLiteral("Username"), txtUsername);
    form->addRow(QStringLiteral("Password"), txtPassword);
    chkActive = new QCheckBox(QStringLiteral("User Active"), this);
    form->addRow(QString(), chkActive);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    // Enter in one of the boxes therefore saves.
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmSecurityUser::cmdSave_Click"), [this] { cmdSave_Click(); }));
    connect(
        cmdCancel, &QPushButton::clicked, this,
        trapped(QStringLiteral("frmSecurityUser::cmdCancel_Click"), [this] { cmdCancel_Click(); }));
}

// Loading waits for the show because the caller sets FormMode and the User fields after
// construction, when the constructor can no longer see them.
void frmSecurityUser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("frmSecurityUser::Form_Activate"), [this] { Activate(); });
}

void frmSecurityUser::Activate()
{
    // Cleared on each show, so a string from an earlier save cannot be taken for the result of a
    // run that was cancelled.
    StaffString.clear();
    // In any other mode the boxes are left alone, so a newly built window starts empty with User
    // Active unticked.
    if (FormMode == 2) {
        txtRealname->setText(UserRealname);
        txtUsername->setText(UserLogin);
        // The stored hash is never shown; an empty box keeps it.
        txtPassword->setText(QString());
        chkActive->setChecked(UserActive);
    }
}

void frmSecurityUser::cmdSave_Click()
{
    // Refused where it is typed: the window stays open to mend it.
    const QString problem = clsSecurity::fieldProblem(txtRealname->Text(), txtUsername->Text());
    if (!problem.isEmpty()) {
        MsgBox(problem, vbExclamation, windowTitle());
        return;
    }
    // The last argument is the password value to fall back on: the stored one when editing,
    // nothing for a new user. StaffString is filled before the window hides, as the caller tests
    // it once the run ends.
    StaffString = clsSecurity::makeUserString(txtRealname->Text(), txtUsername->Text(),
                                              txtPassword->Text(), chkActive->isChecked(),
                                              FormMode == 2 ? UserPassword : QString());
    hide();
    accept();
}

// StaffString is still empty here, since Activate cleared it and a refused save returns before
// setting it.
void frmSecurityUser::cmdCancel_Click()
{
    hide();
    reject();
}

} // namespace qelm::cardapp
