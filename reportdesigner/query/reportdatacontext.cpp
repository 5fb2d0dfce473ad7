#include "reportdatacontext.h"

#include "platform/core/connection.h"
#include "platform/core/connectionsource.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

clsData &clsData::shared()
{
    thread_local clsData context;
    return context;
}

void clsData::setRDDataConnection(QObject *connection)
{
    // What is no connection at all is refused here, with its message, rather
    // than met later as no database; a closed one may be opened afterwards.
    try {
        db::connectionFrom(connection, QStringLiteral("QuilletOCX.RepDataConnection"));
    } catch (const VbError &e) {
        if (e.number() != vberr::DatabaseError)
            throw;
    }
    m_connection = connection;
}

QString clsData::RDDataConnectionString() const
{
    if (!m_connection)
        return QString();
    return db::ConnectionString::withoutPassword(
        m_connection->property("ConnectionString").toString());
}

db::Connection *clsData::database() const
{
    try {
        db::Connection *held =
            db::connectionFrom(m_connection.data(), QStringLiteral("clsData::database"));
        return held && held->isOpen() ? held : nullptr;
    } catch (const VbError &) {
        return nullptr;
    }
}

bool clsData::isOpen() const
{
    return m_connection && m_connection->property("State").toInt() == 1;
}

} // namespace qelm::quillet
