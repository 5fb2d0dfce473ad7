/*
 * Keeps the attendance grid in one flat list of cells, row by row, and serves it both as a table
 * model and through flex-grid style members. Callers either select a current cell with Row and Col
 * and then use Text or the colours, or name the row and column directly. Setters for a single cell
 * check the range, write, then signal that cell; a new size or content goes through a model reset.
 * The display modes recolour cells in place, so each mode works from the colours the other one
 * left.
 */
#include "rostergrid.h"

#include "platform/core/vberror.h"

#include <QRegularExpression>

namespace qelm {

namespace {

constexpr int InvalidRowValue = 30009;
constexpr int InvalidColValue = 30010;

[[noreturn]] void invalidRow(const char *member)
{
    throw VbError(InvalidRowValue, QStringLiteral("RosterGrid::") + QLatin1String(member),
                  QStringLiteral("Invalid Row value"));
}

[[noreturn]] void invalidCol(const char *member)
{
    throw VbError(InvalidColValue, QStringLiteral("RosterGrid::") + QLatin1String(member),
                  QStringLiteral("Invalid Col value"));
}

// The hyphen finds both a time range such as "08:30 - 17:00" and a dash placeholder; an absence
// name need not contain one, so it is marked by its own flag.
bool showsDay(const RosterGrid::Cell &cell)
{
    return cell.namesAbsence || cell.text.contains(QLatin1Char('-'));
}

// The modes colour the days, never the names (a hyphenated name would vanish).
constexpr int FirstModedCol = 2;

} // namespace

RosterGrid::RosterGrid(QObject *parent) : QAbstractTableModel(parent) {}

void RosterGrid::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // An unchanged size causes no reset, which would make attached views drop their selection.
    if (rows == m_rows && cols == m_cols)
        return;
    beginResetModel();
    QList<Cell> cells(qsizetype(rows) * cols);
    // Source and target use different column counts, so cells cannot just be kept in place: going
    // from 3 to 4 columns, cell (1, 0) moves from index 3 to index 4.
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[qsizetype(r) * cols + c] = m_cells[qsizetype(r) * m_cols + c];
    m_cells = std::move(cells);
    m_rows = rows;
    m_cols = cols;
    m_widths.resize(cols);
    m_rowData.resize(rows);
    // The inner max keeps the upper bound from falling to -1, below the lower one, which
    // std::clamp does not allow. An empty grid thus has current cell 0, 0, which requireCell still
    // rejects.
    m_row = std::clamp(m_row, 0, std::max(rows - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(cols - 1, 0));
    endResetModel();
}

void RosterGrid::setRows(int rows)
{
    resize(rows, m_cols);
}

void RosterGrid::setCols(int cols)
{
    resize(m_rows, cols);
}

void RosterGrid::setRow(int row)
{
    if (row < 0 || row >= m_rows)
        invalidRow("Row");
    m_row = row;
}

void RosterGrid::setCol(int col)
{
    if (col < 0 || col >= m_cols)
        invalidCol("Col");
    m_col = col;
}

// The row is tested first, so a grid without rows answers 30009 whatever the column.
void RosterGrid::requireCell(int row, int col, const char *member) const
{
    if (row < 0 || row >= m_rows)
        invalidRow(member);
    if (col < 0 || col >= m_cols)
        invalidCol(member);
}

const RosterGrid::Cell &RosterGrid::cell(int row, int col) const
{
    requireCell(row, col, "cell");
    return m_cells[qsizetype(row) * m_cols + col];
}

// Writing through this reference signals nothing; the caller has to announce the change. The
// reference is good only until the cells are replaced by a resize or assign.
RosterGrid::Cell &RosterGrid::cell(int row, int col)
{
    requireCell(row, col, "cell");
    return m_cells[qsizetype(row) * m_cols + col];
}

void RosterGrid::setCell(int row, int col, const Cell &value)
{
    cell(row, col) = value;
    cellChanged(row, col);
}

void RosterGrid::cellChanged(int row, int col)
{
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

QString RosterGrid::Text() const
{
    // Checked here although cell() checks too, so that the error names the member the caller used.
    requireCell(m_row, m_col, "Text");
    return cell(m_row, m_col).text;
}

void RosterGrid::setText(const QString &text)
{
    requireCell(m_row, m_col, "Text");
    cell(m_row, m_col).text = text;
    cellChanged(m_row, m_col);
}

qint32 RosterGrid::CellForeColor() const
{
    requireCell(m_row, m_col, "CellForeColor");
    return qint32(cell(m_row, m_col).foreColor);
}

void RosterGrid::setCellForeColor(qint32 color)
{
    requireCell(m_row, m_col, "CellForeColor");
    cell(m_row, m_col).foreColor = quint32(color);
    cellChanged(m_row, m_col);
}

qint32 RosterGrid::CellBackColor() const
{
    requireCell(m_row, m_col, "CellBackColor");
    return qint32(cell(m_row, m_col).backColor);
}

void RosterGrid::setCellBackColor(qint32 color)
{
    requireCell(m_row, m_col, "CellBackColor");
    cell(m_row, m_col).backColor = quint32(color);
    cellChanged(m_row, m_col);
}

QString RosterGrid::TextMatrix(int row, int col) const
{
    return cell(row, col).text;
}

void RosterGrid::setTextMatrix(int row, int col, const QString &text)
{
    cell(row, col).text = text;
    cellChanged(row, col);
}

int RosterGrid::ColWidth(int col) const
{
    if (col < 0 || col >= m_cols)
        invalidCol("ColWidth");
    return m_widths[col];
}

void RosterGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_cols)
        invalidCol("ColWidth");
    m_widths[col] = twips;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void RosterGrid::Clear()
{
    beginResetModel();
    // A fresh Cell also drops the swiped and namesAbsence flags. Widths and the current cell stay.
    for (Cell &c : m_cells)
        c = Cell();
    endResetModel();
}

QString RosterGrid::RowData(int row) const
{
    if (row < 0 || row >= m_rows)
        invalidRow("RowData");
    return m_rowData.at(row);
}

void RosterGrid::setRowData(int row, const QString &data)
{
    if (row < 0 || row >= m_rows)
        invalidRow("RowData");
    // No signal is needed, as data() shows row data under no role.
    m_rowData[row] = data;
}

void RosterGrid::assign(int rows, int cols, QList<Cell> cells, QList<int> widths,
                        QStringList rowData)
{
    // The count has to match exactly because cells are found by row * cols + col. Widths and row
    // data may be shorter: the resizes below fill them with 0 and empty strings.
    Q_ASSERT(cells.size() == qsizetype(rows) * cols);
    beginResetModel();
    m_rows = rows;
    m_cols = cols;
    m_cells = std::move(cells);
    m_widths = std::move(widths);
    m_widths.resize(cols);
    m_rowData = std::move(rowData);
    m_rowData.resize(rows);
    m_row = std::clamp(m_row, 0, std::max(rows - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(cols - 1, 0));
    endResetModel();
}

QString RosterGrid::userIdOfRow(int row) const
{
    if (row < 1 || row >= m_rows)
        return {};
    return m_rowData.at(row).trimmed();
}

double RosterGrid::cellHours(const QString &text)
{
    // Seconds are optional; a group that did not match captures an empty string, which toInt turns
    // into 0.
    static const QRegularExpression times(QStringLiteral(
        R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*-\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    const QRegularExpressionMatch m = times.match(text);
    if (!m.hasMatch())
        return 0.0;
    const auto seconds = [&m](int first) {
        return m.captured(first).toInt() * 3600 + m.captured(first + 1).toInt() * 60
               + m.captured(first + 2).toInt();
    };
    const int in = seconds(1);
    int out = seconds(4);
    // For "22:00 - 06:30", in is 79200 and out 23400; a day added makes out 109800, and the
    // difference of 30600 seconds gives 8.5 hours. Equal times give 0.
    if (out < in)
        out += 24 * 3600;
    return (out - in) / 3600.0;
}

// A state colour is copied from text to background, so 0x0000FF on white becomes 0x0000FF on
// 0x0000FF. The text colour is left alone there, which is what lets applyTextMode restore the cell
// by whitening the background.
void RosterGrid::applyBlockMode()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = FirstModedCol; c < m_cols; ++c) {
            Cell &at = cell(r, c);
            if (!showsDay(at))
                continue;
            if (at.foreColor != Black) {
                // On the no-shift background the text takes the background's colour instead, so
                // its former colour is not kept.
                if (at.backColor == NoShiftColor)
                    at.foreColor = NoShiftColor;
                else
                    at.backColor = at.foreColor;
            } else {
                // White marks a cell whose text was black; applyTextMode turns it back by that
                // mark.
                at.foreColor = White;
            }
        }
    }
    // One signal covers the whole range. The guard keeps both corners valid indexes.
    if (m_rows > 0 && m_cols > 1)
        emit dataChanged(index(0, 1), index(m_rows - 1, m_cols - 1));
}

void RosterGrid::applyTextMode()
{
    for (int r = 1; r < m_rows; ++r) {
        for (int c = FirstModedCol; c < m_cols; ++c) {
            Cell &at = cell(r, c);
            if (!showsDay(at))
                continue;
            if (at.foreColor != White) {
                // The colour lost in block mode cannot be read back, so text on a no-shift
                // background becomes magenta whatever it was before.
                if (at.backColor == NoShiftColor)
                    at.foreColor = Magenta;
                else
                    at.backColor = White;
            } else {
                at.foreColor = Black;
            }
        }
    }
    if (m_rows > 1 && m_cols > 1)
        emit dataChanged(index(1, 1), index(m_rows - 1, m_cols - 1));
}

int RosterGrid::rowCount(const QModelIndex &parent) const
{
    // A flat table has no children, so a valid parent answers 0.
    return parent.isValid() ? 0 : m_rows;
}

int RosterGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant RosterGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return {};
    const Cell &at = m_cells[qsizetype(index.row()) * m_cols + index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return at.text;
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    // Colour roles end here too: a view gets no colours from this model itself.
    default:
        return {};
    }
}

} // namespace qelm
