#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

namespace qelm::cardola {

// The rows of one statement, read whole when it is opened: the record a
// card is filled from. Columns are found by name without regard to case, as
// the database matches them.
class Recordset : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int State READ State)
    Q_PROPERTY(int RecordCount READ RecordCount)

public:
    // The data engine's numbers: no current row, and no such column.
    static constexpr int ErrNoCurrentRecord = 3021;
    static constexpr int ErrItemNotFound = 3265;

    Q_INVOKABLE explicit Recordset(QObject *parent = nullptr);

    // Reads every row the query holds (run and positioned before its first
    // row) and opens on the first one.
    void open(QSqlQuery &query);
    Q_INVOKABLE void Close();

    // 1 while open, 0 when closed (adStateOpen / adStateClosed).
    int State() const { return m_open ? 1 : 0; }
    bool isOpen() const { return m_open; }
    // True when no row is current: an empty result, past the last row, or
    // closed.
    bool atEnd() const { return !m_open || m_row >= m_rows.size(); }
    int RecordCount() const { return int(m_rows.size()); }
    Q_INVOKABLE void MoveNext();

    QStringList fieldNames() const { return m_names; }
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }
    // The current row's value; raises 3265 for an unknown column and 3021
    // when no row is current.
    Q_INVOKABLE QVariant Fields(const QString &name) const;

private:
    int indexOf(const QString &name) const;

    QStringList m_names;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
    bool m_open = false;
};

} // namespace qelm::cardola
