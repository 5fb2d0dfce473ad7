#pragma once

// What the data core's tests share: fresh databases on each backend, a
// staff-manager database with its default rows, and the library's log.

#include "configuration.h"
#include "instance.h"

#include "testsupport.h"

#include "platform/core/connection.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace plrtest {

using qelm::db::Backend;
using qelm::db::Connection;
using qelm::test::raised;

// New empty databases on either backend, removed with the object.
class Databases
{
public:
    // The connection string of a new empty database.
    QString make(int backend)
    {
        std::unique_ptr<qelm::test::ScratchDatabases> &places =
            backend == int(Backend::SQLite) ? m_files : m_server;
        if (!places)
            places = std::make_unique<qelm::test::ScratchDatabases>(Backend(backend));
        const QString location = places->location(QStringLiteral("plr%1").arg(++m_count));
        delete qelm::test::ScratchDatabases::open(location);
        return qelm::test::ScratchDatabases::connectionString(location);
    }

private:
    std::unique_ptr<qelm::test::ScratchDatabases> m_files;
    std::unique_ptr<qelm::test::ScratchDatabases> m_server;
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

} // namespace plrtest
