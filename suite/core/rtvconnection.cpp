/*
 * Keeps one lasting object in front of a database connection that can be replaced. A connection
 * arrives either opened here and owned by the holder, or lent from outside; both ways first close
 * what was held and end with the opened signal. Statement calls pass through require(), which
 * turns a closed connection into an error before anything is forwarded.
 */
#include "rtvconnection.h"

#include "platform/core/vberror.h"

namespace qelm {

RtvConnection::RtvConnection(QObject *parent) : QObject(parent) {}

RtvConnection::~RtvConnection()
{
    // Calls release() instead of close(), so no closed signal goes out during destruction.
    release();
}

void RtvConnection::open(const QString &connectionString)
{
    // Stored before closing, so a slot on closed() already reads the new text.
    m_connectionString = connectionString;
    close();
    m_connection.own(std::unique_ptr<db::Connection>(db::Connection::open(connectionString)));
    emit opened();
}

void RtvConnection::adopt(db::Connection *connection)
{
    close();
    // A null connection makes this a plain close: the old text stays and opened() is not sent.
    if (!connection)
        return;
    m_connection.lend(connection);
    m_connectionString = connection->connectionString();
    emit opened();
}

void RtvConnection::close()
{
    // Read before release(), since afterwards it would be false and the signal would be lost.
    const bool wasOpen = isOpen();
    release();
    if (wasOpen)
        emit closed();
}

void RtvConnection::release()
{
    m_connection.reset();
}

bool RtvConnection::isOpen() const
{
    return m_connection.isOpen();
}

db::Connection *RtvConnection::connection() const
{
    return isOpen() ? m_connection.get() : nullptr;
}

// The member name becomes part of the error source, so a failed query() reports
// RtvConnection::query.
db::Connection *RtvConnection::require(const char *member) const
{
    if (!isOpen()) {
        throw VbError(vberr::DatabaseError,
                      QStringLiteral("RtvConnection::") + QLatin1String(member),
                      QStringLiteral("The connection cannot be used to perform this "
                                     "operation. It is either closed or invalid in this "
                                     "context."));
    }
    return m_connection.get();
}

db::Backend RtvConnection::backend() const
{
    return require("backend")->backend();
}

QSqlQuery RtvConnection::query(const QString &sql, const QVariantList &params)
{
    return require("query")->query(sql, params);
}

int RtvConnection::execute(const QString &sql, const QVariantList &params)
{
    return require("execute")->execute(sql, params);
}

QVariant RtvConnection::scalar(const QString &sql, const QVariantList &params)
{
    return require("scalar")->scalar(sql, params);
}

bool RtvConnection::tableExists(const QString &table) const
{
    return require("tableExists")->tableExists(table);
}

QStringList RtvConnection::columns(const QString &table) const
{
    return require("columns")->columns(table);
}

void RtvConnection::beginTransaction()
{
    require("beginTransaction")->beginTransaction();
}

void RtvConnection::commit()
{
    require("commit")->commit();
}

void RtvConnection::rollback()
{
    require("rollback")->rollback();
}

bool RtvConnection::inTransaction() const
{
    // Does not go through require(): a closed connection answers false here and raises nothing.
    return isOpen() && m_connection->inTransaction();
}

} // namespace qelm
