/*
 * Moves ticked staff to a department of another company or marks them deleted. Load() fills the
 * lists and then connects the signals; after that, a change of company, department or tick makes
 * CheckComboStates() decide whether the button is enabled. transferTicked() gathers the keys of
 * the ticked items and passes them to transfer(), which writes them in one transaction.
 * m_departmentIds runs parallel to cmbDepartmentTo, so the combo's index picks the id.
 */
#include "frmstafftransfer.h"

#include "adminstore.h"
#include "adminwindow.h"

#include "tracker/services/modgeneral.h"

#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTreeWidget>

namespace qelm {

frmStaffTransfer::frmStaffTransfer(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmStaffTransfer", QStringLiteral("Staff Transfer Window"), 7710, 5070);
    cmbCompanies = new QComboBox(this);
    cmbCompanies->setObjectName(QStringLiteral("cmbCompanies"));
    placeTwips(cmbCompanies, 75, 135, 3480, 315);
    tvwUsers = new QTreeWidget(this);
    tvwUsers->setObjectName(QStringLiteral("tvwUsers"));
    tvwUsers->setHeaderHidden(true);
    tvwUsers->setRootIsDecorated(false);
    placeTwips(tvwUsers, 60, 525, 3510, 4440);
    auto *frame = new QFrame(this);
    placeTwips(frame, 3630, 135, 3870, 945);
    cmbCompanyTo = new QComboBox(frame);
    cmbCompanyTo->setObjectName(QStringLiteral("cmbCompanyTo"));
    placeTwips(cmbCompanyTo, 210, 0, 3480, 315);
    cmbDepartmentTo = new QComboBox(frame);
    cmbDepartmentTo->setObjectName(QStringLiteral("cmbDepartmentTo"));
    placeTwips(cmbDepartmentTo, 210, 465, 3480, 315);
    cmdTransfer = adminButton(this, "cmdTransfer", QStringLiteral("Transfer Selected Staff"));
    placeTwips(cmdTransfer, 3735, 1140, 3825, 495);
    cmdTransfer->setEnabled(false);
}

void frmStaffTransfer::Load()
{
    modGeneral::FillCompanyCombo(cmbCompanies);
    modGeneral::FillCompanyCombo(cmbCompanyTo);
    // This entry carries no data and is recognised by its text, both in targetChosen() and in
    // transferTicked().
    cmbCompanyTo->addItem(deletedText());
    cmbCompanies->setCurrentIndex(0);
    cmbCompanyTo->setCurrentIndex(0);
    fillTree();
    targetChosen();

    // Connected only after the lists are filled, so the filling does not set off the handlers;
    // fillTree() and targetChosen() were called directly instead.
    connect(cmbCompanies, &QComboBox::currentIndexChanged, this, [this] {
        trapErrors(QStringLiteral("frmStaffTransfer::cmbCompanies_Click"), [this] {
            fillTree();
            cmdTransfer->setEnabled(CheckComboStates());
        });
    });
    connect(cmbCompanyTo, &QComboBox::currentIndexChanged, this, [this] {
        trapErrors(QStringLiteral("frmStaffTransfer::cmbCompanyTo_Click"),
                   [this] { targetChosen(); });
    });
    connect(cmbDepartmentTo, &QComboBox::currentIndexChanged, this,
            [this] { cmdTransfer->setEnabled(CheckComboStates()); });
    connect(tvwUsers, &QTreeWidget::itemChanged, this,
            [this] { cmdTransfer->setEnabled(CheckComboStates()); });
    connect(cmdTransfer, &QPushButton::clicked, this, [this] { transferTicked(); });
}

int frmStaffTransfer::exec()
{
    trapErrors(QStringLiteral("frmStaffTransfer::Form_Load"), [this] { Load(); });
    return QDialog::exec();
}

void frmStaffTransfer::fillTree()
{
    // Setting flags and check states emits itemChanged for each item. Blocking it avoids a button
    // check per item, so callers must update the button themselves afterwards.
    const QSignalBlocker quiet(tvwUsers);
    modGeneral::FillStaffTree(tvwUsers, true, cmbCompanies->currentData().toString());
    for (int i = 0; i < tvwUsers->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tvwUsers->topLevelItem(i);
        // Only top-level items are given a check box, and counting and transferring look at the
        // same level only.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

void frmStaffTransfer::targetChosen()
{
    if (cmbCompanyTo->currentText() != deletedText()) {
        const QSignalBlocker quiet(cmbDepartmentTo);
        // Refills the combo and m_departmentIds together; changing one without the other would
        // send staff to the wrong department.
        modGeneral::FillDepartmentCombo(cmbDepartmentTo, cmbCompanyTo->currentData().toString(),
                                        false, &m_departmentIds);
        // With no departments the index is -1 and the text is empty, which makes
        // CheckComboStates() return false.
        cmbDepartmentTo->setCurrentIndex(cmbDepartmentTo->count() > 0 ? 0 : -1);
        cmbDepartmentTo->show();
    } else {
        cmbDepartmentTo->hide();
    }
    cmdTransfer->setEnabled(CheckComboStates());
}

int frmStaffTransfer::CountTickedNodes(const QTreeWidget *tree)
{
    int ticked = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    }
    return ticked;
}

bool frmStaffTransfer::CheckComboStates() const
{
    if (cmbCompanies->currentText().isEmpty() || cmbCompanyTo->currentText().isEmpty()
        || cmbDepartmentTo->currentText().isEmpty())
        return false;
    // Companies are compared by their shown names, so two entries with the same name count as the
    // same company.
    if (cmbCompanies->currentText() == cmbCompanyTo->currentText())
        return false;
    return tvwUsers->topLevelItemCount() > 0 && CountTickedNodes(tvwUsers) > 0;
}

// An empty departmentId switches the whole call from moving to marking as deleted, so a caller
// must not pass one by accident. A move writes the DepartmentID and nothing else.
void frmStaffTransfer::transfer(const QStringList &userIds, const QString &departmentId)
{
    db::Connection &c = adminstore::shared();
    db::Transaction transaction(c);
    for (const QString &id : userIds) {
        if (departmentId.isEmpty())
            c.execute(QStringLiteral("UPDATE tblUsers SET UserDeleted = ? WHERE UserID = ?"),
                      {db::boolValue(true), id});
        else
            c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = ? "
                                     "WHERE UserID = ?"),
                      {departmentId, id});
    }
    // Reached only when every update went through. If the third of five throws, the function
    // leaves before this line and the first two are not kept.
    transaction.commit();
}

void frmStaffTransfer::transferTicked()
{
    QStringList ticked;
    for (int i = 0; i < tvwUsers->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tvwUsers->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ticked << item->data(0, modGeneral::NodeKeyRole).toString();
    }
    const bool toDeleted = cmbCompanyTo->currentText() == deletedText();
    // value() gives an empty string for an index outside the list, such as -1.
    const QString department =
        toDeleted ? QString() : m_departmentIds.value(cmbDepartmentTo->currentIndex());
    // Without this stop, a missing department would reach transfer() as an empty id and mark the
    // staff deleted.
    if (!toDeleted && department.isEmpty())
        return;
    try {
        transfer(ticked, department);
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("Error In Staff Transfer Operation\r\n\r\n%1 - %2")
                   .arg(e.number())
                   .arg(e.description()));
        // Leaves the tree and its ticks as they are, so the same selection can be tried again.
        return;
    }
    // The new tree has no ticks, so the check below disables the button until someone is ticked
    // again.
    fillTree();
    cmdTransfer->setEnabled(CheckComboStates());
}

} // namespace qelm
