/*
 * Wraps one prepared SQLite statement on a borrowed connection handle. The order is prepare, then
 * bind if there are parameters, then either next with value for each row or run for a change. The
 * same statement can be bound and run again without another prepare. Failures in prepare and bind
 * come back as false, while errors during stepping are thrown with the SQL text attached.
 */
#include "sqlitestatement.h"

#include "connection.h"
#include "vberror.h"

#include <QByteArray>

#include <sqlite3.h>

namespace qelm::db {

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::prepare(Connection &connection, const QString &sql)
{
    // An object may be prepared again, so the old statement is released first; finalizing a null
    // pointer does nothing.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_db = static_cast<sqlite3 *>(connection.sqliteHandle());
    if (!m_db)
        return false;
    const QByteArray text = sql.toUtf8();
    // The length is in UTF-8 bytes, which can exceed the character count of the QString.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    m_sql = sql;
    return true;
}

bool SqliteStatement::bind(const QVariantList &values)
{
    if (!m_statement)
        return false;
    // SQLite refuses to bind to a statement that has been stepped and not reset. The reset keeps
    // earlier bindings, so a shorter list would leave old values in the later parameters.
    sqlite3_reset(m_statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // Parameters count from 1, list entries from 0.
        const int at = i + 1;
        // A kind the switch does not handle, such as a double, keeps this code and makes bind
        // return false.
        int rc = SQLITE_MISUSE;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, at);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_statement, at, value.toLongLong());
                break;
            case QMetaType::QString: {
                // The connection binds an empty text for a null one too.
                const QByteArray text = value.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is destroyed at the end
                // of this case.
                rc = sqlite3_bind_text(m_statement, at, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default:
                break;
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

bool SqliteStatement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        raise();
    return false;
}

void SqliteStatement::run()
{
    // One step carries out the whole change; a row is accepted too, but its values are not read.
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raise();
    sqlite3_reset(m_statement);
}

void SqliteStatement::raise()
{
    // The message is copied before the reset, because later calls on the connection may overwrite
    // it.
    const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_statement);
    throw VbError(vberr::SqlError, QStringLiteral("SqliteStatement"),
                  QStringLiteral("%1 (%2)").arg(why, m_sql));
}

// Valid only after next() has returned true. Columns count from 0, unlike bound parameters.
QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // The bytes are copied, as SQLite's pointer does not outlive the next step or reset.
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    default:
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    }
}

} // namespace qelm::db
