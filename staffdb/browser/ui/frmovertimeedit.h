#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qelm::kdl {

// "Overtime Editor": adds (SetFormMode 1) or changes (2, period ovID) one
// overtime period. The member is picked from every staff member; each entry
// carries its UserID, so two members of one name stay apart.
class frmOvertimeEdit : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int SetFormMode MEMBER SetFormMode)
    Q_PROPERTY(int ovID MEMBER ovID)
    Q_PROPERTY(QString ovUserName MEMBER ovUserName)
    Q_PROPERTY(QString ovUserID MEMBER ovUserID)

public:
    enum Mode { AddMode = 1, ChangeMode = 2 };

    explicit frmOvertimeEdit(QWidget *parent = nullptr);

    // Shows the editor modally over parent for that member and period, and
    // returns once it is closed.
    static void run(QWidget *parent, int mode, qint32 id, const QString &userId,
                    const QString &userName);

    int SetFormMode = AddMode;
    qint32 ovID = 0;
    // The member to preselect: by identifier when given, else by name.
    QString ovUserName;
    QString ovUserID;

    QComboBox *cmbUsers() const { return m_users; }
    QDateEdit *DTStart() const { return m_start; }
    QDateEdit *DTEnd() const { return m_end; }
    QLineEdit *txtAmount() const { return m_amount; }
    QComboBox *cmbAmountType() const { return m_amountType; }
    QPushButton *cmdSave() const { return m_save; }
    QPushButton *cmdCancel() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void activate();
    void save();

    QComboBox *m_users;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QLineEdit *m_amount;
    QComboBox *m_amountType;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

} // namespace qelm::kdl
