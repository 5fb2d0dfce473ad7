/*
 * Tells whether a column can hold decimals, asking the PostgreSQL catalog only when the answer is
 * not yet known. keepsDecimals looks in a table of earlier findings, kept per open connection and
 * guarded by one mutex, then asks typeOf and notes a positive answer. Other backends are answered
 * with true and no query.
 */
#include "heldcolumntype.h"

#include "platform/core/connection.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace qelm {

namespace {

// The columns each open connection has found keeping decimals, with the
// database it found them in (a connection may be pointed at another).
struct Known
{
    QString database;
    QSet<QString> columns;
};

QMutex &knownLock()
{
    static QMutex lock;
    return lock;
}

QHash<const db::Connection *, Known> &known()
{
    static QHash<const db::Connection *, Known> columns;
    return columns;
}

QString keyOf(const QString &table, const QString &column)
{
    // Case is dropped, so "tblRoster" with "Hours" and "TBLROSTER" with "hours" share the key
    // "tblroster.hours".
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

bool knownToKeepDecimals(const db::Connection &c, const QString &key)
{
    const QMutexLocker locker(&knownLock());
    const auto found = known().constFind(&c);
    return found != known().constEnd() && found->database == c.connectionString()
           && found->columns.contains(key);
}

void noteKeepsDecimals(db::Connection &c, const QString &key)
{
    const QMutexLocker locker(&knownLock());
    auto found = known().find(&c);
    if (found == known().end()) {
        found = known().insert(&c, Known{});
        const db::Connection *gone = &c;
        // Removes the entry with its connection, so a later one at the same address does not
        // inherit its columns. The pointer serves only as a key and is not followed.
        QObject::connect(&c, &QObject::destroyed, [gone] {
            const QMutexLocker inner(&knownLock());
            known().remove(gone);
        });
    }
    // Findings from another database say nothing about this one, so they are dropped when the
    // connection string has changed.
    if (found->database != c.connectionString()) {
        found->database = c.connectionString();
        found->columns.clear();
    }
    found->columns.insert(key);
}

} // namespace

QString HeldColumnType::typeOf(db::Connection &c, const QString &table, const QString &column)
{
    if (c.backend() != db::Backend::PostgreSQL)
        return QString();
    return c
        .scalar(QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                               "WHERE a.attrelid = to_regclass(?) AND lower(a.attname) = lower(?) "
                               "AND NOT a.attisdropped"),
                {table.toLower(), column})
        .toString();
}

bool HeldColumnType::keepsDecimals(db::Connection &c, const QString &table, const QString &column)
{
    if (c.backend() != db::Backend::PostgreSQL)
        return true;
    const QString key = keyOf(table, column);
    if (knownToKeepDecimals(c, key))
        return true;
    const QString type = typeOf(c, table, column);
    static const QStringList whole{QStringLiteral("integer"), QStringLiteral("smallint"),
                                   QStringLiteral("bigint")};
    // This answer is not noted, so a column altered later is seen at the next call.
    if (whole.contains(type))
        return false;
    // The column may have been changed since this connection prepared its
    // statements for it; those would still take its values as whole ones.
    c.forgetPreparedStatements();
    noteKeepsDecimals(c, key);
    return true;
}

} // namespace qelm
