#include "rosterrow.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace qelm {

QString RosterRow::rowRefColumn(db::Backend backend)
{
    return RosterSlot::rowRefColumn(backend);
}

QString RosterRow::selectList(db::Backend backend, int count)
{
    QStringList columns{rowRefColumn(backend), QStringLiteral("UserID")};
    for (int n = 1; n <= count; ++n) {
        columns << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n)
                << RosterSlot::column("SwipeCode", n);
    }
    columns << QStringLiteral("Analysed") << QStringLiteral("State");
    if (count < RosterSlot::Count) {
        // Any value at all: the whole row is read again and RosterSlot decides.
        QStringList later;
        for (int n = count + 1; n <= RosterSlot::Count; ++n)
            later << RosterSlot::column("SwipeDate", n);
        columns << QStringLiteral("CASE WHEN COALESCE(%1) IS NULL THEN 0 ELSE 1 END")
                       .arg(later.join(QStringLiteral(", ")));
    }
    return columns.join(QStringLiteral(", "));
}

namespace {

// A row's columns as selectList puts them, read from any source of values.
template <typename Value> RosterRow readRow(const Value &value, int count, bool *more)
{
    RosterRow record;
    record.rowRef = value(0);
    record.userId = value(1).toString();
    record.swipeDate1 = value(2);
    constexpr int firstSlot = 2;
    // The filled slots counted first: one allocation a row.
    QVarLengthArray<QVariant, RosterRow::ShortSlots> dates;
    qsizetype filled = 0;
    for (int n = 0; n < count; ++n) {
        dates.append(value(firstSlot + 3 * n));
        if (RosterSlot::isFilled(dates.last()))
            ++filled;
    }
    record.swipes.reserve(filled);
    for (int n = 0; n < count; ++n) {
        const int at = firstSlot + 3 * n;
        if (RosterSlot::isFilled(dates.at(n)))
            record.swipes.append({std::move(dates[n]), value(at + 1), value(at + 2), n + 1});
    }
    const int tail = firstSlot + 3 * count;
    record.analysed = value(tail);
    record.state = value(tail + 1);
    if (more)
        *more = count < RosterSlot::Count && value(tail + 2).toInt() != 0;
    return record;
}

// A statement read straight from SQLite: the values come as the SQLite
// driver gives them (whole numbers as qlonglong, text as QString, Null as a
// null QString), without the driver's copy of every column of every row.
class SqliteRows
{
public:
    // Prepared and bound; false (nothing prepared) when the connection has
    // no SQLite handle, a value is of another kind or the text does not
    // prepare, for the driver to run it and report what is wrong.
    bool start(db::Connection &c, const QString &sql, const QVariantList &params)
    {
        m_db = static_cast<sqlite3 *>(c.sqliteHandle());
        if (!m_db)
            return false;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr)
            != SQLITE_OK) {
            finish();
            return false;
        }
        for (int i = 0; i < params.size(); ++i) {
            if (!bind(i + 1, params.at(i))) {
                finish();
                return false;
            }
        }
        return true;
    }
    ~SqliteRows() { finish(); }

    bool next()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
            finish();
            throw VbError(vberr::SqlError, QStringLiteral("RosterRow::select"), why);
        }
        return false;
    }

    QVariant operator()(int column) const
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                sqlite3_column_bytes(m_statement, column));
        }
    }

private:
    bool bind(int at, const QVariant &value)
    {
        if (value.isNull())
            return sqlite3_bind_null(m_statement, at) == SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(m_statement, at, value.toLongLong()) == SQLITE_OK;
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            return sqlite3_bind_text(m_statement, at, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT)
                   == SQLITE_OK;
        }
        default:
            return false;
        }
    }

    void finish()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

RosterRow RosterRow::read(const QSqlQuery &query, int count, bool *more)
{
    return readRow([&query](int column) { return query.value(column); }, count, more);
}

void RosterRow::forEach(db::Connection &c, const QString &tail, const QVariantList &params,
                        const std::function<void(RosterRow &&)> &take)
{
    const db::Backend backend = c.backend();
    const QString sql =
        QStringLiteral("SELECT %1 FROM tblRoster ").arg(selectList(backend, ShortSlots)) + tail;
    const auto handOn = [&](RosterRow &&row, bool more) {
        if (more) {
            // The few longer days are read again whole, beside the rows
            // still being read.
            QSqlQuery whole = c.query(QStringLiteral("SELECT %1 FROM tblRoster WHERE %2 = ?")
                                          .arg(selectList(backend), rowRefColumn(backend)),
                                      {row.rowRef});
            if (whole.next())
                row = read(whole);
        }
        take(std::move(row));
    };
    // A grid or a rebuild reads many rows: on SQLite straight from the
    // engine, which spares a copy of every column.
    SqliteRows rows;
    if (rows.start(c, sql, params)) {
        while (rows.next()) {
            bool more = false;
            RosterRow row = readRow(rows, ShortSlots, &more);
            handOn(std::move(row), more);
        }
        return;
    }
    QSqlQuery q = c.query(sql, params);
    while (q.next()) {
        bool more = false;
        RosterRow row = read(q, ShortSlots, &more);
        handOn(std::move(row), more);
    }
}

QList<RosterRow> RosterRow::select(db::Connection &c, const QString &tail,
                                   const QVariantList &params)
{
    QList<RosterRow> rows;
    forEach(c, tail, params, [&rows](RosterRow &&row) { rows.append(std::move(row)); });
    return rows;
}

} // namespace qelm
