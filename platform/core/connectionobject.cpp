#include "connectionobject.h"

#include "componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_Platform.Connection", qelm::ConnectionObject)

namespace qelm {

ConnectionObject::ConnectionObject(QObject *parent) : QObject(parent) {}

ConnectionObject::~ConnectionObject() = default;

void ConnectionObject::Open(const QString &ConnectionString)
{
    if (db::Connection *held = m_connection.get()) {
        // Closed first, as before: a text that fails leaves it closed.
        held->close();
        held->reopen(ConnectionString);
        m_connectionString = held->connectionString();
        return;
    }
    std::unique_ptr<db::Connection> opened(db::Connection::open(ConnectionString));
    m_connectionString = opened->connectionString();
    m_connection.own(std::move(opened));
}

void ConnectionObject::Close()
{
    // The object stays for those it was handed to; only its database closes.
    if (db::Connection *held = m_connection.get())
        held->close();
}

} // namespace qelm
