#pragma once

namespace qelm::db {

class Connection;

// A transaction for one scope: rolls back unless committed. Nested uses
// share the outer transaction (see Connection::beginTransaction).
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace qelm::db
