#pragma once

#include <QTableWidget>

namespace qelm {

// The flex grid of the payroll window: a table whose current cell is chosen
// with Row and Col and then read and written with Text, CellForeColor and
// CellFontBold, as the payroll and the grid printer drive it by name.
// Colours are 0x00BBGGRR values; a text colour is drawn in a shade that reads
// on white and read back as it was given.
class PayrollGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE setRows)
    Q_PROPERTY(int Cols READ Cols WRITE setCols)
    Q_PROPERTY(int Row READ Row WRITE setRow)
    Q_PROPERTY(int Col READ Col WRITE setCol)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int CellForeColor READ CellForeColor WRITE setCellForeColor)
    Q_PROPERTY(bool CellFontBold READ CellFontBold WRITE setCellFontBold)

public:
    explicit PayrollGrid(QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString &text) { setTextMatrix(m_row, m_col, text); }
    int CellForeColor() const;
    void setCellForeColor(int color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);

    Q_INVOKABLE QString TextMatrix(int row, int col) const;
    Q_INVOKABLE void setTextMatrix(int row, int col, const QString &text);
    // Widths in twips; 0 hides the column.
    Q_INVOKABLE int ColWidth(int col) const;
    Q_INVOKABLE void setColWidth(int col, int twips);
    // Always general (9): numbers to the right, other texts to the left.
    Q_INVOKABLE int ColAlignment(int col) const;

private:
    // A cell's CellForeColor as it was set, beside the shade it is drawn in.
    static constexpr int GivenForeColorRole = Qt::UserRole + 1;

    QTableWidgetItem *cell(int row, int col);
    QList<int> m_widths;
    int m_row = 0;
    int m_col = 0;
};

} // namespace qelm
