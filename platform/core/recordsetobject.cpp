/*
 * Serves a query's result as a recordset with one current row. Open runs the query and hands
 * columns and rows to open, which keeps them all in memory; moving and reading then work on that
 * copy without the database. The position is a row index that may equal the row count, which is
 * the EOF state. Moving, counting and reading values raise 3704 unless the recordset is open.
 */
#include "recordsetobject.h"

#include "componentregistry.h"
#include "connection.h"
#include "connectionobject.h"
#include "usersql.h"
#include "vberror.h"

#include <memory>

QELM_REGISTER_COMPONENT("Qelm_Platform.Recordset", qelm::Recordset)

namespace qelm {

namespace {

const QString Source = QStringLiteral("Recordset");

[[noreturn]] void noCurrentRow()
{
    throw VbError(3021, Source,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
}

} // namespace

Recordset::Recordset(QObject *parent) : QObject(parent) {}

void Recordset::Open(const QString &Source, QObject *ActiveConnection)
{
    if (!ActiveConnection) {
        throw VbError(vberr::ObjectNotSet, QStringLiteral("Recordset::Open"),
                      QStringLiteral("Object variable not set: no connection"));
    }
    db::Connection *database = qobject_cast<db::Connection *>(ActiveConnection);
    // A ConnectionObject is asked for the connection it wraps; when neither cast yields one, the
    // object's ConnectionString property is used instead.
    if (auto *object = qobject_cast<ConnectionObject *>(ActiveConnection))
        database = object->connection();
    std::unique_ptr<db::UserSql> road;
    if (database)
        road = std::make_unique<db::UserSql>(*database);
    else
        road = std::make_unique<db::UserSql>(
            ActiveConnection->property("ConnectionString").toString());
    // Source is the parameter here, hiding the file's constant of that name. The query runs before
    // any member changes, so if it throws, the earlier rows and position remain.
    const db::UserSqlResult result = road->run(Source);
    open(result.columns, result.rows);
}

void Recordset::open(const QStringList &fields, const QList<QVariantList> &rows)
{
    m_fields = fields;
    m_rows = rows;
    m_at = 0;
    m_open = true;
}

void Recordset::Close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_at = 0;
}

void Recordset::requireOpen() const
{
    if (!m_open) {
        throw VbError(3704, Source,
                      QStringLiteral("Operation is not allowed when the object is closed."));
    }
}

void Recordset::MoveFirst()
{
    requireOpen();
    m_at = 0;
}

void Recordset::MoveNext()
{
    requireOpen();
    // Stepping off the last row is allowed and gives EOF; only a further step raises 3021. With
    // two rows the index goes 0, 1, 2, then fails.
    if (m_at >= m_rows.size())
        noCurrentRow();
    ++m_at;
}

bool Recordset::isEof() const
{
    requireOpen();
    return m_at >= m_rows.size();
}

bool Recordset::isBof() const
{
    requireOpen();
    // There is no move backwards, so only an empty result stands at BOF, and it is at EOF too.
    return m_rows.isEmpty();
}

qint32 Recordset::recordCount() const
{
    requireOpen();
    return qint32(m_rows.size());
}

int Recordset::fieldIndex(const QString &field) const
{
    // The match is exact, case included; the first of two equal names wins, and -1 means none.
    return int(m_fields.indexOf(field));
}

QVariant Recordset::Fields(const QVariant &Index) const
{
    // A string is taken as a name even when it holds digits: "2" looks for a field called 2, not
    // the third column.
    if (Index.metaType().id() == QMetaType::QString)
        return value(Index.toString());
    return value(Index.toInt());
}

QVariant Recordset::value(const QString &field) const
{
    requireOpen();
    const int at = fieldIndex(field);
    // The name is checked before the row, so at EOF an unknown name raises 3265 and a known one
    // 3021.
    if (at < 0) {
        throw VbError(3265, Source,
                      QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal. (%1)")
                          .arg(field));
    }
    return value(at);
}

QVariant Recordset::value(int field) const
{
    requireOpen();
    if (m_at >= m_rows.size())
        noCurrentRow();
    if (field < 0 || field >= m_fields.size()) {
        throw VbError(3265, Source,
                      QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal. (%1)")
                          .arg(field));
    }
    // A row shorter than the field list gives an invalid QVariant here.
    return m_rows.at(m_at).value(field);
}

} // namespace qelm
