/*
 * Lets a QTableWidget be driven by row, column and current cell, through properties and calls by
 * name. m_row and m_col hold that current cell apart from Qt's own; text, colour and bold act on
 * it, while TextMatrix() takes any cell. Items are created on first write, and reading a missing
 * one gives a default. m_widths keeps the twips beside Qt's pixel widths, so ColWidth() returns
 * exactly what was set.
 */
#include "payrollgrid.h"

#include "money.h"

#include "platform/colors.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

#include <QHeaderView>

#include <cmath>

namespace qelm {

PayrollGrid::PayrollGrid(QWidget *parent) : QTableWidget(1, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A column as narrow as its twips say, the empty first one among them.
    horizontalHeader()->setMinimumSectionSize(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // One entry per column of the 1 by 2 table; setCols() keeps the list in step.
    m_widths = {0, 0};
}

void PayrollGrid::setRows(int rows)
{
    if (rows < 1)
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("PayrollGrid::Rows"),
                      QStringLiteral("Invalid Row value"));
    setRowCount(rows);
    // Keeps the current cell inside the table: with row 7 current, setRows(1) moves it to row 0.
    m_row = std::min(m_row, rows - 1);
}

void PayrollGrid::setCols(int cols)
{
    if (cols < 1)
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("PayrollGrid::Cols"),
                      QStringLiteral("Invalid Col value"));
    setColumnCount(cols);
    m_widths.resize(cols, 0);
    m_col = std::min(m_col, cols - 1);
}

void PayrollGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        throw VbError(vberr::SubscriptOutOfRange, QStringLiteral("PayrollGrid::Row"),
                      QStringLiteral("Subscript out of range"));
    m_row = row;
}

void PayrollGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount())
        throw VbError(vberr::SubscriptOutOfRange, QStringLiteral("PayrollGrid::Col"),
                      QStringLiteral("Subscript out of range"));
    m_col = col;
}

// Used by the writing methods, which need an item to exist. setItem() hands the new item over to
// the table, which deletes it.
QTableWidgetItem *PayrollGrid::cell(int row, int col)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    return it;
}

QString PayrollGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void PayrollGrid::setTextMatrix(int row, int col, const QString &text)
{
    QTableWidgetItem *it = cell(row, col);
    it->setText(text);
    // Only the success of the parse matters here. The alignment is set anew with each text, so a
    // cell that changes from a name to an amount moves to the right.
    Money ignored;
    const bool number = CurrencyText::parse(text, &ignored);
    it->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
}

int PayrollGrid::CellForeColor() const
{
    const QTableWidgetItem *it = item(m_row, m_col);
    if (!it)
        return 0;
    const QVariant given = it->data(GivenForeColorRole);
    if (given.isValid())
        return given.toInt();
    // No colour was given through setCellForeColor(); a cell without a foreground brush reads as
    // 0.
    return it->foreground().style() ? int(fromQColor(it->foreground().color())) : 0;
}

void PayrollGrid::setCellForeColor(int color)
{
    // The colour a caller gives is what it reads back; the window draws it in
    // its shade that reads on the grid's white (the sick pay's red 255 as a
    // darker red), as the roster's grid does.
    QTableWidgetItem *it = cell(m_row, m_col);
    it->setData(GivenForeColorRole, color);
    it->setForeground(toQColor(textColorOnLight(quint32(color))));
}

bool PayrollGrid::CellFontBold() const
{
    const QTableWidgetItem *it = item(m_row, m_col);
    return it && it->font().bold();
}

void PayrollGrid::setCellFontBold(bool bold)
{
    QTableWidgetItem *it = cell(m_row, m_col);
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}

int PayrollGrid::ColWidth(int col) const
{
    return m_widths.value(col);
}

void PayrollGrid::setColWidth(int col, int twips)
{
    // A column outside the table is ignored here, whereas setCol() throws for it.
    if (col < 0 || col >= columnCount())
        return;
    m_widths[col] = twips;
    setColumnHidden(col, twips == 0);
    // At least one pixel, so a few twips, such as the payroll's first column with 5, cannot round
    // down to nothing.
    if (twips > 0)
        setColumnWidth(col, std::max(1, twipsToScreenX(twips)));
}

int PayrollGrid::ColAlignment(int) const
{
    return 9;
}

} // namespace qelm
