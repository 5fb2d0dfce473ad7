#pragma once

// What the data core's tests share: a fresh staff-manager database on each
// backend, the messages the library shows, and its log lines.

#include "configuration.h"
#include "instance.h"

#include "platform/connection.h"
#include "platform/connectionstring.h"
#include "platform/messageservice.h"
#include "platform/programlog.h"
#include "platform/scriptedmessageservice.h"
#include "platform/settings.h"
#include "platform/vberror.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace plrtest {

using qelm::db::Backend;
using qelm::db::Connection;

inline QString postgresConnectionString(const QString &database)
{
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
        .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), database,
             qEnvironmentVariable("PGUSER"));
}

// Adds a "sqlite" row and, where a server runs, a "postgresql" row; when
// the test run requires PostgreSQL (QELM_REQUIRE_PG) a missing server fails.
inline void addBackendRows()
{
    QTest::addColumn<int>("backend");
    QTest::newRow("sqlite") << int(Backend::SQLite);
    if (!qEnvironmentVariableIsEmpty("PGHOST"))
        QTest::newRow("postgresql") << int(Backend::PostgreSQL);
    else if (!qEnvironmentVariableIsEmpty("QELM_REQUIRE_PG"))
        QTest::newRow("postgresql (no server)") << -1;
}

// Empty databases that are removed with the object: SQLite files in a
// private folder, PostgreSQL databases made and dropped on the server.
class Databases
{
public:
    ~Databases()
    {
        if (m_made.isEmpty())
            return;
        try {
            std::unique_ptr<Connection> admin(
                Connection::open(postgresConnectionString(qEnvironmentVariable("PGDATABASE"))));
            for (const QString &name : std::as_const(m_made))
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const std::exception &e) {
            qWarning("a test database was not dropped: %s", e.what());
        }
    }

    // The connection string of a new empty database.
    QString make(int backend)
    {
        if (backend < 0)
            qFatal("QELM_REQUIRE_PG is set but no PostgreSQL server runs (PGHOST)");
        if (backend == int(Backend::SQLite)) {
            const QString path =
                m_dir.filePath(QStringLiteral("plr%1.mdb").arg(++m_count));
            delete Connection::createSqliteFile(path);
            return qelm::db::ConnectionString::forFile(path);
        }
        const QString name = QStringLiteral("qelm_plr_%1")
                                 .arg(QRandomGenerator::global()->generate(), 8, 16,
                                      QLatin1Char('0'));
        std::unique_ptr<Connection> admin(
            Connection::open(postgresConnectionString(qEnvironmentVariable("PGDATABASE"))));
        admin->execute(QStringLiteral("CREATE DATABASE ") + name);
        m_made.append(name);
        return postgresConnectionString(name);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_made;
    int m_count = 0;
};

// The program's log as it stands.
inline QString logText()
{
    QFile file(qelm::programLogPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A new database with the schema and its default rows, the administrator's
// password set to "4711"; the library's data environment is open on it.
inline QString madeDatabase(Databases &databases, int backend, qelm::plr::Instance &instance)
{
    qelm::SaveSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"),
                      QStringLiteral("InitialAdminPassword"), QStringLiteral("4711"));
    const QString cs = databases.make(backend);
    instance.setConnectionString(cs);
    instance.configurationObject()->CheckAndCreateDataStructure(false);
    instance.setConnectionString(cs);
    return cs;
}

template<typename F>
qelm::VbError raised(F &&call)
{
    try {
        call();
    } catch (const qelm::VbError &e) {
        return e;
    }
    return qelm::VbError(0, QString(), QStringLiteral("no error was raised"));
}

} // namespace plrtest
