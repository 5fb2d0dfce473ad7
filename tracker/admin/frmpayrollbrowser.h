#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace qelm {

class PayrollGrid;
class clsPayroll;

// One month's payroll of the current company in a grid, with its totals row
// under it; printed as a table.
class frmPayrollBrowser : public QDialog
{
    Q_OBJECT

public:
    explicit frmPayrollBrowser(QWidget *parent = nullptr);
    ~frmPayrollBrowser() override;

    QComboBox *cmbMonths = nullptr;
    QComboBox *cmbYears = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdPrint = nullptr;
    PayrollGrid *grdPayroll = nullptr;
    PayrollGrid *grdTotals = nullptr;

    // Lays out both grids and loads the chosen month.
    void ResetGrid();
    // Sums every amount column into the totals row.
    void AddTotals();
    // "<company> Payroll              <month>-<year>"
    QString printTitle() const;

private:
    void view();
    void print();

    std::unique_ptr<clsPayroll> m_payroll;
};

} // namespace qelm
