#include "transaction.h"

#include "connection.h"

namespace qelm::db {

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    // A connection the server dropped still ends its transaction here.
    if (m_done || !m_connection.inTransaction())
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // Destructors run during unwinding: the first error is the one to report.
    }
}

void Transaction::commit()
{
    m_done = true;
    m_connection.commit();
}

void Transaction::rollback()
{
    m_done = true;
    m_connection.rollback();
}

} // namespace qelm::db
