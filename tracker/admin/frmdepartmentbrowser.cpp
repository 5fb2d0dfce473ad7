/*
 * Lists the departments of CompanyID beside a frame for editing one of them. Two pieces of state
 * steer a save: m_adding says that the boxes describe a new department, and the hidden
 * lblDepartmentID holds the ID of the row last clicked. A click fills the boxes from data kept on
 * the list item, Add or Modify unlocks the frame and reveals Save, and save() inserts or updates
 * through DepartmentStore. Saving and removing both reload the list, which also brings the Modify
 * and Remove buttons up to date.
 */
#include "frmdepartmentbrowser.h"

#include "adminstore.h"
#include "adminwindow.h"
#include "departmentstore.h"
#include "frmdepusers.h"

#include "rtvbanner.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/numberbox.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qelm {

frmDepartmentBrowser::frmDepartmentBrowser(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmDepartmentBrowser", QStringLiteral("Department Browser"), 7620,
                     3885);
    auto *banner = new RtvBanner(this);
    banner->setObjectName(QStringLiteral("RtvBanner"));
    banner->setBannerText(QStringLiteral("Department Browser"));
    placeTwips(banner, 60, 0, 7575, 780);
    lstDepartments = new QListWidget(this);
    lstDepartments->setObjectName(QStringLiteral("lstDepartments"));
    placeTwips(lstDepartments, 30, 795, 3450, 2985);
    fraDepartment = new QFrame(this);
    fraDepartment->setObjectName(QStringLiteral("fraDepartment"));
    placeTwips(fraDepartment, 3540, 885, 3975, 1600);
    // Disabling the frame disables the boxes inside it, so nothing can be typed before Add or
    // Modify is pressed.
    fraDepartment->setEnabled(false);
    auto *l1 = adminLabel(fraDepartment, "lblName", QStringLiteral("Name"));
    l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(l1, 150, 195, 750, 225);
    txtDepartmentName = new QLineEdit(fraDepartment);
    txtDepartmentName->setObjectName(QStringLiteral("txtDepartmentName"));
    declareTextBox(txtDepartmentName);
    placeTwips(txtDepartmentName, 1020, 150, 2790, 300);
    auto *l2 = adminLabel(fraDepartment, "lblDescription", QStringLiteral("Description"));
    l2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(l2, 30, 585, 870, 225);
    txtDepartmentDescription = new QPlainTextEdit(fraDepartment);
    txtDepartmentDescription->setObjectName(QStringLiteral("txtDepartmentDescription"));
    declareTextBox(txtDepartmentDescription);
    placeTwips(txtDepartmentDescription, 1020, 540, 2790, 1065);
    lblDepartmentID = adminLabel(this, "lblDepartmentID", QString());
    // Never shown: the label serves as storage for the ID that save() updates.
    lblDepartmentID->hide();
    cmdSave = adminButton(this, "cmdSave", QStringLiteral("Save"));
    placeTwips(cmdSave, 4575, 2505, 2760, 255);
    cmdSave->hide();
    cmdAdd = adminButton(this, "cmdAdd", QStringLiteral("Add"));
    placeTwips(cmdAdd, 3510, 2865, 4000, 330);
    cmdModify = adminButton(this, "cmdModify", QStringLiteral("Modify"));
    placeTwips(cmdModify, 3510, 3180, 4000, 330);
    cmdModify->setEnabled(false);
    cmdRemove = adminButton(this, "cmdRemove", QStringLiteral("Remove"));
    placeTwips(cmdRemove, 3510, 3495, 4000, 330);
    cmdRemove->setEnabled(false);

    connect(lstDepartments, &QListWidget::itemClicked, this, [this] {
        trapErrors(QStringLiteral("frmDepartmentBrowser::lstDepartments_Click"),
                   [this] { listClicked(); });
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        txtDepartmentName->clear();
        txtDepartmentDescription->clear();
        // Drops the ID of the row clicked before, so the blank entry isn't tied to an existing
        // department.
        lblDepartmentID->clear();
        fraDepartment->setEnabled(true);
        m_adding = true;
        cmdSave->show();
    });
    connect(cmdModify, &QPushButton::clicked, this, [this] {
        fraDepartment->setEnabled(true);
        cmdSave->show();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmDepartmentBrowser::cmdSave_Click"), [this] { save(); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmDepartmentBrowser::cmdRemove_Click"), [this] { remove(); });
    });
}

QString frmDepartmentBrowser::nameEmptyText()
{
    return QStringLiteral("Department Name Cannot be Empty");
}

QString frmDepartmentBrowser::descriptionEmptyText()
{
    return QStringLiteral("Department Description Cannot be Empty");
}

QString frmDepartmentBrowser::lastDepartmentText(const QString &name)
{
    return QStringLiteral("Unable to Remove ") + name
           + QStringLiteral("\r\n\r\nAt least one department must exist on the system");
}

int frmDepartmentBrowser::exec()
{
    trapErrors(QStringLiteral("frmDepartmentBrowser::Form_Activate"), [this] {
        // Reset before loading, so a window run a second time doesn't take an Add left unfinished
        // for a current one.
        m_adding = false;
        LoadDepartmentList();
    });
    return QDialog::exec();
}

void frmDepartmentBrowser::LoadDepartmentList()
{
    // Deletes the items, so pointers to them taken earlier are no longer valid after this call.
    lstDepartments->clear();
    for (const DepartmentRow &row : DepartmentStore(adminstore::shared()).list(CompanyID)) {
        // Passing the list as parent both inserts the item and gives the list ownership of it. The
        // ID and description travel on the item, so a click needs no query.
        auto *item = new QListWidgetItem(row.DepartmentName, lstDepartments);
        item->setData(Qt::UserRole, row.DepartmentID);
        item->setData(Qt::UserRole + 1, row.DepartmentDescription);
    }
    // The rebuild drops the selection, and the buttons have to follow.
    UpdateButtonStates();
}

void frmDepartmentBrowser::UpdateButtonStates()
{
    // Current and selected are separate states in Qt: an item can be current without being
    // selected, so both are tested.
    const bool selected =
        lstDepartments->currentItem() && lstDepartments->currentItem()->isSelected();
    cmdModify->setEnabled(selected);
    cmdRemove->setEnabled(selected);
}

// A click on a row abandons an Add in progress: Save is hidden, m_adding is reset and the typed
// text gives way to the row's own.
void frmDepartmentBrowser::listClicked()
{
    cmdSave->hide();
    m_adding = false;
    QListWidgetItem *item = lstDepartments->currentItem();
    if (item) {
        lblDepartmentID->setText(item->data(Qt::UserRole).toString());
        txtDepartmentName->setText(item->text());
        txtDepartmentDescription->setPlainText(item->data(Qt::UserRole + 1).toString());
    }
    UpdateButtonStates();
}

void frmDepartmentBrowser::save()
{
    const QString name = txtDepartmentName->text();
    const QString description = txtDepartmentDescription->toPlainText();
    // Either refusal returns before anything is stored, with the text and the Save button left in
    // place for another try.
    if (name.isEmpty()) {
        MsgBox(nameEmptyText(), vbInformation);
        return;
    }
    if (description.isEmpty()) {
        MsgBox(descriptionEmptyText(), vbInformation);
        return;
    }
    DepartmentStore store(adminstore::shared());
    // An update needs the ID left by a row click; without one, and without m_adding, nothing is
    // written.
    if (m_adding)
        store.add(CompanyID, name, description);
    else if (!lblDepartmentID->text().isEmpty())
        store.update(lblDepartmentID->text(), name, description);
    txtDepartmentName->clear();
    txtDepartmentDescription->clear();
    // Reading the list back gives a new department its stored ID, which later clicks rely on.
    LoadDepartmentList();
    cmdSave->hide();
    m_adding = false;
}

void frmDepartmentBrowser::remove()
{
    QListWidgetItem *item = lstDepartments->currentItem();
    if (!item)
        return;
    // Copied now because the reload below deletes the item.
    const QString name = item->text();
    const QString id = item->data(Qt::UserRole).toString();
    DepartmentStore store(adminstore::shared());
    // Staff still in the department bring up a dialog that lists them in place of the plain
    // question. Its Yes is the confirmation, so no second question follows.
    const QStringList staff = store.staffOf(id);
    if (!staff.isEmpty()) {
        frmDepUsers dialog(this);
        dialog.lstUsers->addItems(staff);
        if (showStaffDialog)
            showStaffDialog(dialog);
        else
            execModal(&dialog);
        // The answer is read from Deleting, not from the dialog's result, so the hook and the
        // modal run are treated alike. It starts false, so closing the window counts as No.
        if (!dialog.Deleting)
            return;
    } else {
        // Counts the rows last loaded for this company: one row is refused here, two go on to the
        // question.
        if (lstDepartments->count() < 2) {
            MsgBox(lastDepartmentText(name), vbInformation, QStringLiteral("Rotavo"));
            return;
        }
        if (MsgBox(QStringLiteral("Are you sure you want to remove ") + name + QStringLiteral(" ?"),
                   vbYesNo | vbQuestion, QStringLiteral("Rotavo"))
            != vbYes)
            return;
    }
    // Both ways of confirming meet here; every refusal has returned by now.
    store.markDeleted(id);
    LoadDepartmentList();
    // The boxes could still show the department just removed.
    txtDepartmentName->clear();
    txtDepartmentDescription->clear();
}

} // namespace qelm
