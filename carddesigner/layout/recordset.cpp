/*
 * Copies a query's rows into memory and walks over them forward with a row index. Names and values
 * are held here, so the query is no longer needed once open returns. Stepping and reading share
 * one end test, which also covers a closed set.
 */
#include "carddesigner/layout/recordset.h"

#include "platform/core/vberror.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qelm::cardola {

Recordset::Recordset(QObject *parent) : QObject(parent) {}

void Recordset::open(QSqlQuery &query)
{
    // The columns are taken before any row is fetched, so their names are known even when the
    // result is empty.
    const QSqlRecord record = query.record();
    m_names.clear();
    for (int i = 0; i < record.count(); ++i)
        m_names.append(record.fieldName(i));
    m_rows.clear();
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        m_rows.append(row);
    }
    m_row = 0;
    m_open = true;
}

void Recordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_names.clear();
    m_row = 0;
}

void Recordset::MoveNext()
{
    // Stepping off the last row is allowed and ends the walk; only a further step raises. With two
    // rows, two calls succeed and the third fails.
    if (atEnd()) {
        throw VbError(ErrNoCurrentRecord, QStringLiteral("Recordset::MoveNext"),
                      QStringLiteral("Either BOF or EOF is True, or the current record has "
                                     "been deleted."));
    }
    ++m_row;
}

int Recordset::indexOf(const QString &name) const
{
    // A joined result can hold one name several times; the leftmost such column is found.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Recordset::Fields(const QString &name) const
{
    const QString source = QStringLiteral("Recordset::Fields");
    const int column = indexOf(name);
    // The column is tested before the row, so an unknown name raises 3265 even on an empty result.
    // After Close no names are left, and any name does so.
    if (column < 0) {
        throw VbError(ErrItemNotFound, source,
                      QStringLiteral("Item cannot be found in the collection corresponding to "
                                     "the requested name or ordinal: %1")
                          .arg(name));
    }
    if (atEnd()) {
        throw VbError(ErrNoCurrentRecord, source,
                      QStringLiteral("Either BOF or EOF is True, or the current record has "
                                     "been deleted."));
    }
    return m_rows.at(m_row).at(column);
}

} // namespace qelm::cardola
