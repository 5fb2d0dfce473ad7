/*
 * Feeds a Qt table view from a column list and rows held in memory. setRows swaps both inside one
 * model reset; the view then reads back through the Qt overrides, and data goes through text, so a
 * caller of text gets the string the grid shows.
 */
#include "reportgridmodel.h"

#include "platform/core/vbrt.h"

#include <QDateTime>

namespace qelm {

ReportGridModel::ReportGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void ReportGridModel::setRows(const QStringList &columns, const QList<QVariantList> &rows)
{
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

void ReportGridModel::clear()
{
    setRows({}, {});
}

QString ReportGridModel::text(int row, int column) const
{
    // A row or column out of range, or a row shorter than the column list, gives an invalid
    // variant here and so an empty text.
    const QVariant value = m_rows.value(row).value(column);
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::Double)
        return vb::CStr(value);
    return value.toString();
}

int ReportGridModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children: Qt expects 0 for a valid parent in a table model.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return text(index.row(), index.column());
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_columns.value(section);
    // Row headers count from 1, so section 0 shows 1.
    return section + 1;
}

} // namespace qelm
