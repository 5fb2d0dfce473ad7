#include "gridprintdata.h"

#include "platform/colors.h"
#include "platform/twips.h"

#include <QHeaderView>
#include <QTableWidget>

namespace qelm {

GridPrintData::GridPrintData(int rows, int cols)
{
    resize(rows, cols);
}

void GridPrintData::resize(int rows, int cols)
{
    QList<Cell> cells(qsizetype(rows) * cols);
    for (int r = 0; r < qMin(rows, m_rows); ++r)
        for (int c = 0; c < qMin(cols, m_cols); ++c)
            cells[qsizetype(r) * cols + c] = m_cells.at(qsizetype(r) * m_cols + c);
    m_cells = cells;
    m_rows = rows;
    m_cols = cols;
    m_widths.resize(cols, 0.0);
    m_alignments.resize(cols, AlignGeneral);
}

void GridPrintData::setColWidth(int col, double twips)
{
    if (col >= 0 && col < m_cols)
        m_widths[col] = twips;
}

void GridPrintData::setColAlignment(int col, int alignment)
{
    if (col >= 0 && col < m_cols)
        m_alignments[col] = alignment;
}

const GridPrintData::Cell &GridPrintData::cell(int row, int col) const
{
    static const Cell none;
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return none;
    return m_cells.at(qsizetype(row) * m_cols + col);
}

GridPrintData::Cell &GridPrintData::cell(int row, int col)
{
    Q_ASSERT(row >= 0 && row < m_rows && col >= 0 && col < m_cols);
    return m_cells[qsizetype(row) * m_cols + col];
}

GridPrintData GridPrintData::fromTableWidget(const QTableWidget &table)
{
    GridPrintData data(table.rowCount() + 1, table.columnCount() + 1);
    data.fontName = table.font().family();
    for (int c = 0; c < table.columnCount(); ++c) {
        const int col = c + 1;
        data.setColWidth(
            col, table.isColumnHidden(c) ? 0.0 : table.columnWidth(c) * screenTwipsPerPixelX());
        if (const QTableWidgetItem *header = table.horizontalHeaderItem(c))
            data.setText(0, col, header->text());
        int alignment = AlignGeneral;
        for (int r = 0; r < table.rowCount(); ++r) {
            const QTableWidgetItem *item = table.item(r, c);
            if (!item)
                continue;
            Cell &cell = data.cell(r + 1, col);
            cell.text = item->text();
            cell.bold = item->font().bold();
            const QBrush brush = item->foreground();
            if (brush.style() != Qt::NoBrush)
                cell.foreColor = fromQColor(brush.color());
            if (r == 0) {
                const int h = item->textAlignment() & Qt::AlignHorizontal_Mask;
                if (h & Qt::AlignRight)
                    alignment = AlignRight;
                else if (h & Qt::AlignHCenter)
                    alignment = AlignCentre;
                else if (h & Qt::AlignLeft)
                    alignment = AlignLeft;
            }
        }
        data.setColAlignment(col, alignment);
    }
    return data;
}

} // namespace qelm
