#pragma once

#include <QString>

#include <memory>

namespace qelm::db {
class UserSql;
}

namespace qelm::quillet {

class ReportQueryRunner;

// The query runner over the report's shared connection, made on first use:
// the host's open connection when there is one, else a read-only road
// opened again with the connection's own text. Errors name the caller.
class ReportRoad
{
public:
    explicit ReportRoad(QString source);
    ~ReportRoad();

    ReportQueryRunner &runner();

private:
    QString m_source;
    std::unique_ptr<db::UserSql> m_road;
    std::unique_ptr<ReportQueryRunner> m_runner;
};

} // namespace qelm::quillet
