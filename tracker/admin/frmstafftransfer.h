#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace qelm {

// Moves the staff ticked in the tree of one company into a department of
// another company, or marks them deleted; all of them or none.
class frmStaffTransfer : public QDialog
{
    Q_OBJECT

public:
    explicit frmStaffTransfer(QWidget *parent = nullptr);

    QComboBox *cmbCompanies = nullptr;
    QTreeWidget *tvwUsers = nullptr;
    QComboBox *cmbCompanyTo = nullptr;
    QComboBox *cmbDepartmentTo = nullptr;
    QPushButton *cmdTransfer = nullptr;

    void Load();
    int exec() override;
    bool CheckComboStates() const;
    static int CountTickedNodes(const QTreeWidget *tree);

    // Moves (or, with an empty department, marks deleted) the staff in one
    // transaction.
    static void transfer(const QStringList &userIds, const QString &departmentId);
    static QString deletedText() { return QStringLiteral("DELETED"); }

private:
    void fillTree();
    void targetChosen();
    void transferTicked();

    QStringList m_departmentIds;
};

} // namespace qelm
