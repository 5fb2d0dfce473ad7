/*
 * Holds the host's connection object for the report code and answers it as text without the
 * password, as an open platform connection, or simply as open or not.
 */
#include "reportdatacontext.h"

#include "layout/layoutarchive.h"

#include "tracker/services/rtvconnection.h"

#include "platform/connection.h"
#include "platform/connectionstring.h"

namespace qelm::quillet {

clsData &clsData::shared()
{
    // Each thread gets its own context, so a connection set on one thread is not seen on another.
    thread_local clsData context;
    return context;
}

void clsData::setRDDataConnection(QObject *connection)
{
    m_connection = connection;
}

QString clsData::RDDataConnectionString() const
{
    if (!m_connection)
        return QString();
    return db::ConnectionString::withoutPassword(m_connection->property("ConnectionString").toString());
}

db::Connection *clsData::database() const
{
    // A plain connection is tried first, then a tracker connection wrapping one; a closed or
    // unknown object gives null, which callers must check for.
    if (auto *plain = qobject_cast<db::Connection *>(m_connection.data()))
        return plain->isOpen() ? plain : nullptr;
    if (auto *tracker = qobject_cast<RtvConnection *>(m_connection.data()))
        return tracker->isOpen() ? tracker->connection() : nullptr;
    return nullptr;
}

bool clsData::isOpen() const
{
    return m_connection && m_connection->property("State").toInt() == 1;
}

} // namespace qelm::quillet
