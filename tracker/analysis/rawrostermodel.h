#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "platform/core/typednumber.h"

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// The raw rows of tblRoster for the data editor: every column of the rows
// whose day (SwipeDate1) lies in a range, optionally of one staff member.
// A cell changed in the grid is written back at once to its own row; a day,
// code, Analysed or State must be a whole number (an empty cell is Null).
class RawRosterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    RawRosterModel(db::Connection &connection, QObject *parent = nullptr);

    // Replaces the rows shown; failures reach the caller and keep the rows.
    void load(qint32 firstDay, qint32 lastDay, const QString &userId);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the value to the row; false, with a message, when the value
    // does not fit the column or the row could not be written.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The value a text stands for in a column: Null for empty text, a number
    // for number columns; nothing when it is no whole number there.
    std::optional<QVariant> valueFor(int column, const QString &text) const;
    QString columnName(int column) const { return m_columns.value(column); }

private:
    bool isNumberColumn(int column) const;
    // What a number column's cell takes, named after its column.
    TypedNumber numberGate(int column) const;
    void write(int row, int column, const QVariant &value);

    db::Connection &m_connection;
    QStringList m_columns;
    QList<QVariant> m_refs;
    QList<QVariantList> m_rows;
};

} // namespace qelm
