#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

// The attendance grid's content, as the roster module fills it and the
// panels, the display modes and the printed page read it. It answers the
// members of a flex grid by name (Rows, Cols, Row, Col, Text,
// CellForeColor, CellBackColor, TextMatrix, RowData, Clear, Width); the view
// on the tracker window shows it as a table model.
//
// Layout: row 0 holds the headings, each later row one staff member with the
// member's UserID as the row's item data (RowData); column 0 is hidden and
// empty, column 1 holds the staff member's full name, columns 2 to Cols - 2
// one day each (the start date plus c - 2 days) and the last column the
// period's hours. A day cell's text colour is the colour of its day state.
// Colours are 0x00BBGGRR values and are kept exactly; the window shows them
// through RosterGridColours, which also sets the headings bold.
class RosterGrid : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE setRows)
    Q_PROPERTY(int Cols READ Cols WRITE setCols)
    Q_PROPERTY(int Row READ Row WRITE setRow)
    Q_PROPERTY(int Col READ Col WRITE setCol)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qint32 CellForeColor READ CellForeColor WRITE setCellForeColor)
    Q_PROPERTY(qint32 CellBackColor READ CellBackColor WRITE setCellBackColor)
    Q_PROPERTY(int Width READ Width WRITE setWidth)

public:
    static constexpr quint32 DefaultForeColor = 0x000000;
    static constexpr quint32 DefaultBackColor = 0xFFFFFF;
    static constexpr quint32 NoShiftColor = 0xE6E4DD;
    static constexpr quint32 Magenta = 0xFF00FF;
    static constexpr quint32 White = 0xFFFFFF;
    static constexpr quint32 Black = 0x000000;

    struct Cell
    {
        QString text;
        quint32 foreColor = DefaultForeColor;
        quint32 backColor = DefaultBackColor;
        // A day cell whose day holds swipes of its own (worked beside an
        // absence too), so the batch day analysis knows what to code.
        bool swiped = false;
        // A day cell that names the absence covering a day without swipes
        // ("Sick"): the display modes colour it as they colour a day, and
        // its block still shows the name.
        bool namesAbsence = false;
    };

    Q_INVOKABLE explicit RosterGrid(QObject *parent = nullptr);

    int Rows() const { return m_rows; }
    // Growing adds blank cells; shrinking drops the cells beyond. The
    // current cell stays inside the grid.
    void setRows(int rows);
    int Cols() const { return m_cols; }
    void setCols(int cols);
    int Row() const { return m_row; }
    // Raise 30009 (row) or 30010 (column) outside the grid, as the grid
    // control did.
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);

    // The current cell's members; raise 30009 while the grid has no cell.
    QString Text() const;
    void setText(const QString &text);
    qint32 CellForeColor() const;
    void setCellForeColor(qint32 color);
    qint32 CellBackColor() const;
    void setCellBackColor(qint32 color);

    Q_INVOKABLE QString TextMatrix(int row, int col) const;
    Q_INVOKABLE void setTextMatrix(int row, int col, const QString &text);
    // Column widths in twips, kept for the view and for a filler that picks
    // its placeholder by width; 0 is the view's own width.
    Q_INVOKABLE int ColWidth(int col) const;
    Q_INVOKABLE void setColWidth(int col, int twips);
    // Empties every cell (texts and colours); the size stays. Row data stays
    // too, as the grid control's did.
    Q_INVOKABLE void Clear();
    // The item data of a row: a staff row's UserID.
    Q_INVOKABLE QString RowData(int row) const;
    Q_INVOKABLE void setRowData(int row, const QString &data);
    // The width of the grid on the window in twips, from which a filler
    // sizes its day columns; the view keeps it up to date.
    int Width() const { return m_width; }
    void setWidth(int twips) { m_width = twips; }
    // Replaces the whole content at once (cells row by row, a width and a
    // row data entry for each column and row), with one reset of the view.
    void assign(int rows, int cols, QList<Cell> cells, QList<int> widths, QStringList rowData);

    // Direct access for the code of this library; raise 30009 outside the grid.
    const Cell &cell(int row, int col) const;
    Cell &cell(int row, int col);
    void setCell(int row, int col, const Cell &cell);

    // The UserID a staff row stands for (its row data); empty for the
    // heading row or a row the filler left without one.
    QString userIdOfRow(int row) const;
    // Whether a column holds one day: 2 to Cols - 2.
    bool isDayColumn(int col) const { return col >= 2 && col <= m_cols - 2; }
    // The hours from first in to last out of a day cell ("08:30 - 17:00");
    // 0 for the dash placeholders or text that holds no two times. A last
    // out earlier than the first in is taken as the next day's.
    static double cellHours(const QString &text);

    // The two display modes of the grid. Block mode paints every cell that
    // shows times or dashes, or names an absence, in its state colour; text
    // mode puts it back. Other cells (names, totals) are never touched.
    void applyBlockMode();
    void applyTextMode();

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void resize(int rows, int cols);
    void requireCell(int row, int col, const char *member) const;
    void cellChanged(int row, int col);

    int m_rows = 0;
    int m_cols = 0;
    int m_row = 0;
    int m_col = 0;
    QList<Cell> m_cells; // row by row
    QList<int> m_widths;
    QStringList m_rowData;
    int m_width = 12000;
};

} // namespace qelm
