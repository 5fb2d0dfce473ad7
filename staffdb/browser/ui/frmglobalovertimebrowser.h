#pragma once

#include "../overtimeperiods.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;
class QTreeWidget;

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// The company's "Overtime Browser": the overtime periods of all staff of one
// company, with a filter area ("Data View") by dates, department and member,
// and Add, Modify and Remove through the overtime editor.
class frmGlobalOvertimeBrowser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ovCompanyID MEMBER ovCompanyID)
    Q_PROPERTY(int BrowserMode MEMBER BrowserMode)
    Q_PROPERTY(QString ovUserID MEMBER ovUserID)
    Q_PROPERTY(QString ovUserName MEMBER ovUserName)

public:
    explicit frmGlobalOvertimeBrowser(QWidget *parent = nullptr);

    QString ovCompanyID;
    int BrowserMode = 1; // 2: the company's list
    QString ovUserID;    // the member listed in mode 1
    QString ovUserName;

    // The library's StaffConnection becomes this connection.
    void SetDataConn(db::Connection *DataConn);
    // Rebuilds the list with the filter (none: the company's whole list).
    // A query that fails is reported once, and the list stays empty.
    void LoadOvertime(const OvertimeFilter &filter = {});

    QTreeWidget *lvwOvertime() const { return m_list; }
    QPushButton *cmdAdd() const { return m_add; }
    QPushButton *cmdModify() const { return m_modify; }
    QPushButton *cmdRemove() const { return m_remove; }
    QPushButton *cmdDataView() const { return m_dataView; }
    QPushButton *cmdApply() const { return m_apply; }
    QFrame *fraDataView() const { return m_frame; }
    QCheckBox *chkApplyDates() const { return m_applyDates; }
    QDateEdit *DTStart() const { return m_start; }
    QDateEdit *DTEnd() const { return m_end; }
    QComboBox *cmbDep() const { return m_departments; }
    QComboBox *cmbUsers() const { return m_users; }

    // The filter the Data View area describes.
    OvertimeFilter chosenFilter() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void activate();
    void departmentChosen();
    void edit(int mode, qint32 id, const QString &userId, const QString &userName);
    void fillUsers(const QList<NamedRow> &rows);

    QTreeWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_modify;
    QPushButton *m_remove;
    QPushButton *m_dataView;
    QPushButton *m_apply;
    QFrame *m_frame;
    QCheckBox *m_applyDates;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QComboBox *m_departments;
    QComboBox *m_users;
};

} // namespace qelm::kdl
