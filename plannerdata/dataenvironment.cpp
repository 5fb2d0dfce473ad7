#include "dataenvironment.h"

#include "plrruntime.h"

#include "platform/connection.h"

namespace qelm::plr {

DataEnvironment::DataEnvironment()
{
    writeLog(QStringLiteral("Initialising Data Environment"));
}

DataEnvironment::~DataEnvironment()
{
    writeLog(QStringLiteral("Terminating Data Environment"));
}

void DataEnvironment::open(const QString &connectionString)
{
    writeLog(QStringLiteral("Data - Will Connect"));
    m_cnnMain.reset(db::Connection::open(connectionString), [](db::Connection *c) {
        delete c;
        writeLog(QStringLiteral("Data - Disconnect"));
    });
    writeLog(QStringLiteral("Data - Connect complete"));
}

} // namespace qelm::plr
