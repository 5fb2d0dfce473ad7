#include "connectionholder.h"

namespace qelm::db {

void ConnectionHolder::own(std::unique_ptr<Connection> connection)
{
    if (connection && connection.get() == m_owned.get()) {
        (void)connection.release(); // already ours: the holder stays its one owner
        return;
    }
    if (connection && connection.get() == m_borrowed.data())
        m_borrowed = nullptr; // a lent connection handed over for good
    else
        reset();
    if (connection)
        connection->setParent(nullptr);
    m_owned = std::move(connection);
}

void ConnectionHolder::lend(Connection *connection)
{
    if (connection && connection == get())
        return;
    reset();
    m_borrowed = connection;
}

void ConnectionHolder::reset()
{
    m_borrowed = nullptr;
    // Moved out first, so that get() reads as none while it closes.
    std::unique_ptr<Connection> old = std::move(m_owned);
    old.reset();
}

} // namespace qelm::db
