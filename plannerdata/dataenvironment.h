#pragma once

#include <QString>

#include <memory>

namespace qelm::db {
class Connection;
}

namespace qelm::plr {

// The data environment denvTessary: the one connection cnnMain of the
// library and the table behind each data member's command. The connection
// lives on after the environment while a record set still holds it, so
// objects that a client keeps go on working on the database they read.
class DataEnvironment
{
public:
    DataEnvironment();
    ~DataEnvironment();
    DataEnvironment(const DataEnvironment &) = delete;
    DataEnvironment &operator=(const DataEnvironment &) = delete;

    // Opens cnnMain on the connection string; failures reach the caller.
    void open(const QString &connectionString);
    std::shared_ptr<db::Connection> cnnMain() const { return m_cnnMain; }

private:
    std::shared_ptr<db::Connection> m_cnnMain;
};

} // namespace qelm::plr
