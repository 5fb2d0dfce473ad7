#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace qelm::kdl {

// "Overtime Browser" of one staff member: the member's overtime periods,
// newest first, with Add, Modify and Remove.
class frmOvertimeBrowser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ovUserID MEMBER ovUserID)
    Q_PROPERTY(QString ovUserName MEMBER ovUserName)

public:
    explicit frmOvertimeBrowser(QWidget *parent = nullptr);

    QString ovUserID;
    QString ovUserName;

    QTreeWidget *lvwOvertime() const { return m_list; }
    QPushButton *cmdAdd() const { return m_add; }
    QPushButton *cmdModify() const { return m_modify; }
    QPushButton *cmdRemove() const { return m_remove; }

    // Rebuilds the list; a failure is reported as "Overtime Load Error : ..."
    // and leaves the list empty.
    Q_INVOKABLE void LoadOvertime();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edit(int mode, qint32 id);

    QTreeWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_modify;
    QPushButton *m_remove;
};

} // namespace qelm::kdl
