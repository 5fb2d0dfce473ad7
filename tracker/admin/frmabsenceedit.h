#pragma once

#include <QDialog>

#include <optional>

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

class TypedNumber;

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
    // The day count of a run of days, typed, and the arrows that step it.
    QLineEdit *txtDays = nullptr;
    QSpinBox *UpDownDays = nullptr;
    QComboBox *cmbTypes = nullptr;
    QCheckBox *chkInclude = nullptr;
    QLabel *lblPaymentRate = nullptr;
    QLineEdit *txtRate = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    // What the boxes take: a whole percentage from 0 to MostPercent (the
    // integer column), a whole number of days from 1 to MostDays.
    static constexpr int MostPercent = 1000;
    static constexpr int MostDays = 366;
    static TypedNumber rateGate();
    static TypedNumber daysGate();

    static QString noStaffText();
    static QString dateOrderText();

private:
    void applyLayout(bool singleDay, bool defaultTimes);
    // A run of days ends the day count after its start, typed or stepped.
    void followDays();
    void showEnd();
    void showRate();
    std::optional<qint64> typedDays() const;
    void save();
    bool m_loaded = false;
};

} // namespace qelm
