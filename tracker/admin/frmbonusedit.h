#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qelm {

class TypedNumber;
struct BonusRow;

// One bonus: a staff member, a month and year, a type and an amount;
// entered (EditMode 1) or changed (EditMode 2).
class frmBonusEdit : public QDialog
{
    Q_OBJECT

public:
    explicit frmBonusEdit(QWidget *parent = nullptr);

    QString CompanyID;
    int EditMode = 1;
    QString BonusID;
    // False when there was nobody to choose.
    bool Load();
    int exec() override;

    QComboBox *cmbUsers = nullptr;
    QComboBox *cmbMonths = nullptr;
    QComboBox *cmbYears = nullptr;
    QComboBox *cmbBonus = nullptr;
    QLineEdit *txtAmount = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    // What the amount box takes: money from 0 to MostAmount, in pence.
    static constexpr double MostAmount = 999999.99;
    static TypedNumber amountGate();
    static QString yearText();

private:
    void showAmount(const BonusRow &row);
    void save();
};

} // namespace qelm
