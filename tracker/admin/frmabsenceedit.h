#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace qelm {

// One absence of one staff member, entered (EditMode 1) or changed
// (EditMode 2): a single day with its times, or a run of whole days.
class frmAbsenceEdit : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbsenceEdit(QWidget *parent = nullptr);

    // Set before Load(); Load fills the lists and, for EditMode 2, shows the row.
    QString CompanyID;
    int EditMode = 1;
    qint64 AbsenceID = 0;
    // False when there was nobody to choose (the window then closes).
    bool Load();
    // Runs Load and the modal show.
    int exec() override;

    QComboBox *cmbUsers = nullptr;
    QCheckBox *chkSingleDay = nullptr;
    QLabel *lblStart = nullptr;
    QLabel *lblDays = nullptr;
    // Where a run of days ends ("Ends 16/03/2006 09:00"), on Add and Modify.
    QLabel *lblEnd = nullptr;
    QDateEdit *DTStart = nullptr;
    QDateEdit *DTEnd = nullptr;
    QTimeEdit *DTStartTime = nullptr;
    QTimeEdit *DTEndTime = nullptr;
    QSpinBox *UpDownDays = nullptr;
    QComboBox *cmbTypes = nullptr;
    QCheckBox *chkInclude = nullptr;
    QLabel *lblPaymentRate = nullptr;
    QLineEdit *txtRate = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    static QString noStaffText();
    static QString dateOrderText();

private:
    void applyLayout(bool singleDay, bool defaultTimes);
    // A run of days ends the day count after its start, typed or stepped.
    void followDays();
    void showEnd();
    void save();
    bool m_loaded = false;
};

} // namespace qelm
