/*
 * Stores a grid as one list of cells, row after row, with widths and alignments in a list per
 * column.
 */
#include "gridprintdata.h"

namespace qelm {

GridPrintData::GridPrintData(int rows, int cols)
{
    resize(rows, cols);
}

void GridPrintData::resize(int rows, int cols)
{
    // A cell's index depends on the column count, so cells are copied one by one: row 1, column 2
    // moves from index 5 to 7 when three columns become five.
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
    // Being static, the empty cell outlives the call that returns a reference to it.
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

} // namespace qelm
