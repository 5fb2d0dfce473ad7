/*
 * A read-only table model that owns its copy of a report's columns and rows; they change only
 * through setRows and clear, each of which resets attached views.
 */
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace qelm {

// The rows of a grid report, read-only.
class ReportGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ReportGridModel(QObject *parent = nullptr);

    void setRows(const QStringList &columns, const QList<QVariantList> &rows);
    void clear();

    // The reference is to the member itself, so its content changes with the next setRows or
    // clear.
    const QStringList &columns() const { return m_columns; }
    // A cell as the grid shows it.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_columns;
    // Cells are matched to m_columns by position, not by name.
    QList<QVariantList> m_rows;
};

} // namespace qelm
