/*
 * Creates the shared connection on demand and reopens that same object when the connection text
 * changes, so pointers already handed out keep working.
 */
#include "tracker/core/clsdata.h"

#include "commonroutines.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"

#include <QCoreApplication>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.clsData", qelm::clsData)

namespace qelm {

clsData::clsData(QObject *parent) : QObject(parent) {}

clsData &clsData::shared()
{
    // Deliberately never destroyed: the connection lives until the process
    // ends, and is closed cleanly when the application quits.
    static clsData *instance = [] {
        auto *data = new clsData;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // The connection is looked up at quit time, so one set later is the one closed.
            // Without an application object at first use, no such hook is made.
            QObject::connect(app, &QCoreApplication::aboutToQuit, data,
                             [data] { data->RtvDataConnection()->close(); });
        }
        return data;
    }();
    return *instance;
}

RtvConnection *clsData::RtvDataConnection()
{
    // The guarded pointer turns null if the connection is deleted elsewhere, and a new one is then
    // made here.
    if (!m_connection)
        m_connection = new RtvConnection(this);
    return m_connection.data();
}

void clsData::setRtvDataConnection(RtvConnection *connection)
{
    m_connection = connection;
}

void clsData::setRtvDataConnectionString(const QString &text)
{
    m_connectionString = text;
    RtvDataConnection()->open(text);
}

} // namespace qelm
