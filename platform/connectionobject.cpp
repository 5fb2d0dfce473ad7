/*
 * Publishes a creatable connection object whose Open replaces the connection it holds and whose
 * Close drops it.
 */
#include "connectionobject.h"

#include "componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_Platform.Connection", qelm::ConnectionObject)

namespace qelm {

ConnectionObject::ConnectionObject(QObject *parent) : QObject(parent) {}

ConnectionObject::~ConnectionObject() = default;

void ConnectionObject::Open(const QString &ConnectionString)
{
    // Dropped first: when open throws, no connection is held, while the old string stays.
    m_connection.reset();
    std::unique_ptr<db::Connection> opened(db::Connection::open(ConnectionString));
    m_connectionString = opened->connectionString();
    m_connection.own(std::move(opened));
}

void ConnectionObject::Close()
{
    m_connection.reset();
}

} // namespace qelm
