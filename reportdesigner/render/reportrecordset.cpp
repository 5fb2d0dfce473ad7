/*
 * Holds a statement's rows in memory and walks them with an index. open() takes the fields and
 * rows, MoveNext steps the index up to the row count, which stands for EOF, and value() reads the
 * row it points at. Moving and reading go through requireOpen first, so a closed set raises 3704.
 */
#include "reportrecordset.h"

#include "platform/vberror.h"

namespace qelm::quillet {

namespace {
const QString Source = QStringLiteral("Recordset");
}

ReportRecordSet::ReportRecordSet(QObject *parent) : QObject(parent) {}

void ReportRecordSet::open(const QStringList &fields, const QList<QVariantList> &rows)
{
    m_fields = fields;
    m_rows = rows;
    m_at = 0;
    m_open = true;
}

void ReportRecordSet::Close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_at = 0;
}

void ReportRecordSet::requireOpen() const
{
    if (!m_open) {
        throw VbError(3704, Source,
                      QStringLiteral("Operation is not allowed when the object is closed."));
    }
}

void ReportRecordSet::MoveFirst()
{
    requireOpen();
    m_at = 0;
}

void ReportRecordSet::MoveNext()
{
    requireOpen();
    // With two rows m_at goes 0, 1, 2; at 2 the set is at EOF and a further step raises 3021.
    if (m_at >= m_rows.size()) {
        throw VbError(3021, Source,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    }
    ++m_at;
}

bool ReportRecordSet::isEof() const
{
    requireOpen();
    return m_at >= m_rows.size();
}

bool ReportRecordSet::isBof() const
{
    requireOpen();
    // No method steps back before the first row, so BOF holds only for a set without rows.
    return m_rows.isEmpty();
}

qint32 ReportRecordSet::recordCount() const
{
    requireOpen();
    return qint32(m_rows.size());
}

int ReportRecordSet::fieldIndex(const QString &field) const
{
    return int(m_fields.indexOf(field));
}

QVariant ReportRecordSet::value(const QString &field) const
{
    requireOpen();
    const int at = fieldIndex(field);
    // The name is checked before the row, so an unknown field raises 3265 even at EOF.
    if (at < 0) {
        throw VbError(3265, Source,
                      QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal. (%1)")
                          .arg(field));
    }
    return value(at);
}

QVariant ReportRecordSet::value(int field) const
{
    requireOpen();
    if (m_at >= m_rows.size()) {
        throw VbError(3021, Source,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    }
    // QList::value answers an invalid QVariant for a position outside the row.
    return m_rows.at(m_at).value(field);
}

} // namespace qelm::quillet
