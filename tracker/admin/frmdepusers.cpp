/*
 * Asks a yes/no question above a list of names and leaves the answer in Deleting. The caller fills
 * lstUsers before showing the window and reads Deleting afterwards; as it starts false, closing
 * the window without a button counts as No.
 */
#include "frmdepusers.h"

#include "adminwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace qelm {

frmDepUsers::frmDepUsers(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmDepUsers", QStringLiteral("Rotavo"), 4740, 4140);
    lblQuestion = adminLabel(this, "lblQuestion",
                             QStringLiteral("Are you sure you want to remove this department?\r\n"
                                            "\r\nThe following users are still assigned to this "
                                            "department"));
    lblQuestion->setWordWrap(true);
    placeTwips(lblQuestion, 90, 60, 4590, 795);
    lstUsers = new QListWidget(this);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    placeTwips(lstUsers, 15, 945, 4635, 2595);
    cmdYes = adminButton(this, "cmdYes", QStringLiteral("&Yes"));
    placeTwips(cmdYes, 45, 3570, 2317, 510);
    cmdNo = adminButton(this, "cmdNo", QStringLiteral("&No"));
    placeTwips(cmdNo, 2385, 3570, 2317, 510);
    connect(cmdYes, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends a modal run and lets the caller read it.
        Deleting = true;
        accept();
    });
    connect(cmdNo, &QPushButton::clicked, this, [this] {
        Deleting = false;
        reject();
    });
}

} // namespace qelm
