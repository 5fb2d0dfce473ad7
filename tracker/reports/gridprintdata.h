#pragma once

#include <QList>
#include <QString>

namespace qelm {

// What the grid printer reads of a grid, laid out as a flex grid is: row 0
// holds the column headings, column 0 is the fixed column and is
// never printed. Widths are twips; a width of 0 hides the column.
class GridPrintData
{
public:
    // Column alignments: 1 left, 4 centred, 7 right, 9 general (numbers
    // right, other text left).
    enum Alignment { AlignLeft = 1, AlignCentre = 4, AlignRight = 7, AlignGeneral = 9 };

    struct Cell
    {
        QString text;
        quint32 foreColor = 0x000000;
        bool bold = false;
    };

    GridPrintData() = default;
    GridPrintData(int rows, int cols);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    void resize(int rows, int cols);

    QString fontName = QStringLiteral("Arial");

    double colWidth(int col) const { return m_widths.value(col); }
    void setColWidth(int col, double twips);
    int colAlignment(int col) const { return m_alignments.value(col, AlignGeneral); }
    void setColAlignment(int col, int alignment);

    const Cell &cell(int row, int col) const;
    Cell &cell(int row, int col);
    QString text(int row, int col) const { return cell(row, col).text; }
    void setText(int row, int col, const QString &text) { cell(row, col).text = text; }

private:
    int m_rows = 0;
    int m_cols = 0;
    QList<Cell> m_cells;
    QList<double> m_widths;
    QList<int> m_alignments;
};

} // namespace qelm
