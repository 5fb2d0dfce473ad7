/*
 * Backs an editable grid over tblRoster, holding the rows in memory and sending each edit straight
 * to the database. The constructor fixes the column list, load() fills the rows, and an edit runs
 * from setData() through valueFor() to write(). m_refs and m_rows run in parallel, so one index
 * means the same database row in both, and the cells of a row follow m_columns. The connection is
 * held by reference and must outlive the model.
 */
#include "rawrostermodel.h"

#include "rosterrow.h"

#include "platform/errortrap.h"
#include "platform/core/connection.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <climits>

namespace qelm {

namespace {

// The columns of tblRoster in their declared order: the only names that go
// into the statements.
QStringList rosterColumns()
{
    QStringList names{QStringLiteral("UserID")};
    for (int n = 1; n <= RosterSlot::Count; ++n) {
        names << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n)
              << RosterSlot::column("SwipeCode", n);
    }
    names << QStringLiteral("Analysed") << QStringLiteral("State") << QStringLiteral("Comment");
    return names;
}

} // namespace

RawRosterModel::RawRosterModel(db::Connection &connection, QObject *parent)
    : QAbstractTableModel(parent), m_connection(connection)
{
    const QStringList present = connection.columns(QStringLiteral("tblRoster"));
    // Columns the table lacks are left out, so the SELECT in load() names only existing ones. The
    // spelling kept is that of rosterColumns(), not the database's, which the case-sensitive
    // comparisons in isNumberColumn() and valueFor() rely on.
    for (const QString &name : rosterColumns()) {
        if (present.contains(name, Qt::CaseInsensitive))
            m_columns << name;
    }
}

void RawRosterModel::load(qint32 firstDay, qint32 lastDay, const QString &userId)
{
    const QString ref = RosterRow::rowRefColumn(m_connection.backend());
    QString sql = QStringLiteral("SELECT %1, %2 FROM tblRoster WHERE SwipeDate1 >= ? AND "
                                 "SwipeDate1 <= ?")
                      .arg(ref, m_columns.join(QStringLiteral(", ")));
    QVariantList params{firstDay, lastDay};
    if (!userId.isEmpty()) {
        sql += QStringLiteral(" AND UserID = ?");
        params << userId;
    }
    // The row reference comes last so that several rows of one member and day still have a
    // definite order.
    sql += QStringLiteral(" ORDER BY SwipeDate1, UserID, %1").arg(ref);
    // Rows are gathered in locals first, so an exception while reading leaves the model as it was.
    QList<QVariant> refs;
    QList<QVariantList> rows;
    QSqlQuery q = m_connection.query(sql, params);
    while (q.next()) {
        refs << q.value(0);
        QVariantList values;
        // Column 0 of the result is the row reference, hence c + 1 for the cell in m_columns
        // position c.
        for (int c = 0; c < m_columns.size(); ++c)
            values << q.value(c + 1);
        rows << values;
    }
    // Both lists are swapped inside one reset, so views never see references and rows of different
    // loads.
    beginResetModel();
    m_refs = std::move(refs);
    m_rows = std::move(rows);
    endResetModel();
}

int RawRosterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RawRosterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RawRosterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    // Null shows as empty text, which valueFor() turns back into Null in every column but UserID.
    return value.isNull() ? QVariant(QString()) : value;
}

QVariant RawRosterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section);
    return section + 1;
}

Qt::ItemFlags RawRosterModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool RawRosterModel::isNumberColumn(int column) const
{
    const QString &name = m_columns.at(column);
    return name.startsWith(QLatin1String("SwipeDate"))
           || name.startsWith(QLatin1String("SwipeCode")) || name == QLatin1String("Analysed")
           || name == QLatin1String("State");
}

std::optional<QVariant> RawRosterModel::valueFor(int column, const QString &text) const
{
    const QString trimmed = text.trimmed();
    // Text columns keep their blanks: two spaces in Comment are stored as typed, while in a number
    // column they count as empty and give Null. UserID stays empty text instead of becoming Null.
    if (!isNumberColumn(column))
        return text.isEmpty() && m_columns.at(column) != QLatin1String("UserID")
                   ? QVariant(QMetaType::fromType<QString>())
                   : QVariant(text);
    if (trimmed.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    // The limits numberGate() passes are those of a 32-bit integer, matching the cast below.
    const std::optional<double> n = numberGate(column).read(text);
    if (!n)
        return std::nullopt;
    return QVariant(qint32(*n));
}

TypedNumber RawRosterModel::numberGate(int column) const
{
    // The integer columns of tblRoster, typed in the system's locale.
    return TypedNumber(m_columns.at(column), QStringLiteral("a whole number"), INT_MIN, INT_MAX,
                       0);
}

// Updates one cell in the database first and in m_rows only after that succeeded. Throws when the
// reference matches no row, leaving the cell in memory unchanged.
void RawRosterModel::write(int row, int column, const QVariant &value)
{
    const db::Backend backend = m_connection.backend();
    const QString sql = QStringLiteral("UPDATE tblRoster SET %1 = ? WHERE %2 = ?")
                            .arg(m_columns.at(column), RosterRow::rowRefColumn(backend));
    const QVariantList params{value, m_refs.at(row)};
    bool written = false;
    if (backend == db::Backend::PostgreSQL) {
        // The row takes a new name when it changes.
        QSqlQuery q = m_connection.query(sql + QStringLiteral(" RETURNING ctid"), params);
        // The new ctid replaces the old one in m_refs; otherwise a second edit of the same row
        // would look for a ctid it no longer has. No returned row means nothing was updated.
        if (q.next()) {
            m_refs[row] = q.value(0);
            written = true;
        }
    } else {
        written = m_connection.execute(sql, params) > 0;
    }
    if (!written) {
        throw VbError(3021, QStringLiteral("frmDataEditor::DataGrid1"),
                      QStringLiteral("This roster row is no longer in the database; press View "
                                     "to read the rows again."));
    }
    m_rows[row][column] = value;
}

bool RawRosterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    // The edit is taken as text whatever type the editor delivers. An empty optional means
    // refused, whereas an optional holding a Null value is a valid edit that clears the cell.
    const std::optional<QVariant> stored = valueFor(index.column(), value.toString());
    if (!stored) {
        MsgBox(numberGate(index.column()).refusal(value.toString())
                   + QStringLiteral(" The row was not changed."),
               vbExclamation, QStringLiteral("Data Editor"));
        return false;
    }
    // An error thrown by write() ends in trapErrors(), so done stays false and views are not told
    // of a change.
    const bool done = trapErrors(QStringLiteral("DataGrid1_AfterColUpdate"),
                                 [&] { write(index.row(), index.column(), *stored); });
    if (done)
        emit dataChanged(index, index);
    return done;
}

} // namespace qelm
