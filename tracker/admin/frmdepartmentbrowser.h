#pragma once

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qelm {

class frmDepUsers;

// The current departments of one company: added, changed and removed (by
// their Deletion flag), with a check for staff still assigned.
class frmDepartmentBrowser : public QDialog
{
    Q_OBJECT

public:
    explicit frmDepartmentBrowser(QWidget *parent = nullptr);

    QString CompanyID;

    QListWidget *lstDepartments = nullptr;
    QFrame *fraDepartment = nullptr;
    QLineEdit *txtDepartmentName = nullptr;
    QPlainTextEdit *txtDepartmentDescription = nullptr;
    QLabel *lblDepartmentID = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdModify = nullptr;
    QPushButton *cmdRemove = nullptr;

    void LoadDepartmentList();
    int exec() override;

    // Tests answer the staff dialog here instead of showing it.
    std::function<void(frmDepUsers &)> showStaffDialog;

    static QString nameEmptyText();
    static QString descriptionEmptyText();
    static QString lastDepartmentText(const QString &name);

private:
    void listClicked();
    void save();
    void remove();
    void UpdateButtonStates();

    bool m_adding = false;
};

} // namespace qelm
