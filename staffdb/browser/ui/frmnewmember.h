/*
 * Declares a dialog that answers through public fields: the caller looks at Saving first and uses
 * the name and department only when it is true.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qelm::kdl {

// "New Staff Member": asks for a new member's name and department.
class frmNewMember : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool Saving MEMBER Saving)
    Q_PROPERTY(QString stName MEMBER stName)
    Q_PROPERTY(int stDepIndex MEMBER stDepIndex)

public:
    explicit frmNewMember(QWidget *parent = nullptr);

    bool Saving = false;
    QString stName;
    // A position in the department combo, not a department code; -1 means none was chosen.
    int stDepIndex = -1;

    QLineEdit *txtName() const { return m_name; }
    QComboBox *cmbDepartment() const { return m_department; }
    QPushButton *cmdSave() const { return m_save; }
    QPushButton *cmdCancel() const { return m_cancel; }

private:
    QLineEdit *m_name;
    QComboBox *m_department;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

} // namespace qelm::kdl
