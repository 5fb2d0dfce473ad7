/*
 * Shows one month's payroll in a grid and the sums of its amount columns in a second grid below.
 * ResetGrid() lays out both grids and has clsPayroll load the chosen month; AddTotals() must run
 * after it, because it adds up the texts shown in the cells. The constructor does both for the
 * current month and the View button repeats them. Printing takes the main grid only.
 */
#include "frmpayrollbrowser.h"

#include "adminwindow.h"
#include "clspayroll.h"
#include "gridprinter.h"
#include "money.h"
#include "payrollgrid.h"

#include "tracker/services/modgeneral.h"
#include "trackerstate.h"

#include "platform/core/clock.h"
#include "platform/errortrap.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace qelm {

namespace {

// Entry k of Columns describes grid column k + 1, since grid column 0 is a narrow strip without
// data.
struct Column
{
    const char *heading;
    double factor; // of a twentieth of the grid; 0 hides the column
};

// Salary holds five figures and pence: it takes a little of the names' room.
const Column Columns[14] = {
    {"Name", 4.85},
    {"Salary", 1.75},
    {"Start Date", 1.699},
    {"Basic", 1.5},
    {"Health Cover", 0},
    {"Training Credits", 2},
    {"Owed", 1.6},
    {"Overtime", 1.6},
    {"Sick", 1.6},
    {"Pre-Tax Deds", 0},
    {"Bonus", 1.6},
    {"Total Gross", 1.6},
    {"Less Already Paid", 0},
    {"Less Health", 0},
};

// In twips. The factors in Columns add up to 19.799, so the columns stay just under the 20
// twentieths of this width.
constexpr double GridWidth = 11580;

} // namespace

frmPayrollBrowser::frmPayrollBrowser(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmPayrollBrowser", QStringLiteral("Payroll Browser"), 11640, 4650);
    placeTwips(adminLabel(this, "lblMonth", QStringLiteral("Payroll Month")), 75, 60, 1020, 195);
    cmbMonths = new QComboBox(this);
    cmbMonths->setObjectName(QStringLiteral("cmbMonths"));
    placeTwips(cmbMonths, 1125, 15, 1440, 315);
    cmbYears = new QComboBox(this);
    cmbYears->setObjectName(QStringLiteral("cmbYears"));
    placeTwips(cmbYears, 2580, 15, 885, 315);
    cmdUpdate = adminButton(this, "cmdUpdate", QStringLiteral("&View"));
    placeTwips(cmdUpdate, 3510, 30, 1005, 330);
    cmdPrint = adminButton(this, "cmdPrint", QStringLiteral("&Print"));
    placeTwips(cmdPrint, 10590, 45, 1005, 330);
    grdPayroll = new PayrollGrid(this);
    grdPayroll->setObjectName(QStringLiteral("grdPayroll"));
    placeTwips(grdPayroll, 45, 375, GridWidth, 3945);
    // The columns fill the grid's width: its scroll bar, shown for as many
    // staff as need it, takes room of its own beside them, so that the last
    // column is never cut and the totals stay under their columns.
    grdPayroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int bar =
        grdPayroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdPayroll);
    setFixedWidth(width() + bar);
    grdPayroll->resize(grdPayroll->width() + bar, grdPayroll->height());
    grdTotals = new PayrollGrid(this);
    grdTotals->setObjectName(QStringLiteral("grdTotals"));
    placeTwips(grdTotals, 45, 4320, GridWidth, 285); // below the grid, not over its foot

    const QLocale english(QLocale::English);
    for (int m = 1; m <= 12; ++m)
        cmbMonths->addItem(english.standaloneMonthName(m));
    const QDate today = Clock::today();
    cmbMonths->setCurrentIndex(today.month() - 1);
    // Eleven years are listed, so the current one is item 5. Each item carries its year as data,
    // which ResetGrid() reads.
    for (int y = today.year() - 5; y <= today.year() + 5; ++y)
        cmbYears->addItem(QString::number(y), y);
    cmbYears->setCurrentIndex(5);

    connect(cmdUpdate, &QPushButton::clicked, this, [this] { view(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmPayrollBrowser::cmdPrint_Click"), [this] { print(); });
    });
    trapErrors(QStringLiteral("frmPayrollBrowser::Form_Load"), [this] {
        ResetGrid();
        AddTotals();
    });
}

frmPayrollBrowser::~frmPayrollBrowser() = default;

void frmPayrollBrowser::ResetGrid()
{
    // Shrinking to a single cell first throws away the previous month's items with their texts,
    // fonts and colours; growing again starts with empty cells.
    grdPayroll->setCols(1);
    grdPayroll->setRows(1);
    grdPayroll->setCols(15);
    grdPayroll->setColWidth(0, 5);
    // (11580 - 15) / 20 gives 578.25 twips. Name gets 578.25 * 4.85 = 2804.5, rounded to 2805;
    // Training Credits gets exactly 1156.5, which nearbyint() rounds to the even 1156 in the
    // default rounding mode.
    const double twentieth = (float(GridWidth) - 15) / 20;
    for (int c = 1; c <= 14; ++c) {
        grdPayroll->setTextMatrix(0, c, QLatin1String(Columns[c - 1].heading));
        grdPayroll->setColWidth(c, int(std::nearbyint(twentieth * Columns[c - 1].factor)));
    }
    grdTotals->setCols(1);
    grdTotals->setRows(2);
    grdTotals->setCols(15);
    // The totals are written to row 1; row 0 exists only as the heading row and is kept out of
    // sight.
    grdTotals->setRowHidden(0, true);
    // The totals row fills the strip it has below the grid, so its figures show whole.
    grdTotals->setRowHeight(1, grdTotals->height() - 2 * grdTotals->frameWidth());
    grdTotals->setColWidth(0, 0);
    for (int c = 1; c <= 14; ++c)
        grdTotals->setColWidth(c, grdPayroll->ColWidth(c));
    // Each total under its column.
    grdTotals->move(grdPayroll->x() + grdPayroll->columnViewportPosition(1)
                        - grdTotals->columnViewportPosition(1),
                    grdTotals->y());

    if (!m_payroll)
        m_payroll = std::make_unique<clsPayroll>();
    // The month list starts at index 0 for January, hence the + 1.
    m_payroll->LoadGrid(grdPayroll, cmbMonths->currentIndex() + 1, cmbYears->currentData().toInt());
}

void frmPayrollBrowser::AddTotals()
{
    const int last = grdPayroll->Rows() - 1;
    const QColor face = palette().color(QPalette::Button);
    for (int c = 1; c <= 14; ++c) {
        grdTotals->setRow(1);
        grdTotals->setCol(c);
        // The window's own face: 5 points bold is unreadable here.
        const QFont font = grdTotals->font();
        Money ignored;
        // The last row decides whether a column is totalled: its cell there must parse as an
        // amount. With only the heading row, last is 0 and no column gets a total.
        const bool totalled =
            last > 0 && CurrencyText::parse(grdPayroll->TextMatrix(last, c), &ignored);
        // Writing even an empty text creates the cell, so item() on the next line has something to
        // return.
        grdTotals->setTextMatrix(1, c, QString());
        QTableWidgetItem *cell = grdTotals->item(1, c);
        cell->setFont(font);
        if (!totalled) {
            // Text and background share the window's button colour, so a column without a total
            // looks like part of the window.
            cell->setBackground(face);
            cell->setForeground(face);
            continue;
        }
        Money sum;
        // Starts below the headings. A cell that does not parse, such as an empty one, adds
        // nothing to the sum.
        for (int r = 1; r <= last; ++r) {
            Money m;
            if (CurrencyText::parse(grdPayroll->TextMatrix(r, c), &m))
                sum += m;
        }
        // Empty brushes bring back the default colours if an earlier run had greyed this cell.
        cell->setBackground(QBrush());
        cell->setForeground(QBrush());
        grdTotals->setTextMatrix(1, c, CurrencyText::format(sum));
    }
}

void frmPayrollBrowser::view()
{
    // The button stays disabled while the month loads. The reload runs inside trapErrors so that a
    // trapped error still reaches the line that enables it again.
    cmdUpdate->setEnabled(false);
    trapErrors(QStringLiteral("frmPayrollBrowser::cmdUpdate_Click"), [this] {
        ResetGrid();
        AddTotals();
    });
    cmdUpdate->setEnabled(true);
}

QString frmPayrollBrowser::printTitle() const
{
    return modGeneral::GetCompanyNameFromID(trackerState().CurrentCompanyID)
           + QStringLiteral(" Payroll ") + cmbMonths->currentText() + QStringLiteral("-")
           + cmbYears->currentText();
}

// Reading the cells for printing moves the grid's Row and Col, so its current cell is a different
// one afterwards.
void frmPayrollBrowser::print()
{
    GridPrinter::print(grdPayroll, printTitle());
}

} // namespace qelm
