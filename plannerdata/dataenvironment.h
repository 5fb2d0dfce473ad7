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

    // Opens cnnMain on the connection string; failures reach the caller and
    // are kept as lastError().
    void open(const QString &connectionString);
    // For making a new database: cnnMain when it is open; else, for an SQLite
    // file that is missing or empty, a new database made there; else the
    // reason the connection string could not be opened is raised.
    std::shared_ptr<db::Connection> openOrMake();
    std::shared_ptr<db::Connection> cnnMain() const { return m_cnnMain; }
    // Why the last open failed; empty after one that worked.
    QString lastError() const { return m_lastError; }

private:
    std::shared_ptr<db::Connection> m_cnnMain;
    QString m_connectionString;
    QString m_lastError;
};

} // namespace qelm::plr
