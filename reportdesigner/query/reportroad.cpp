/*
 * Chooses a connection at the first call of runner() and keeps the runner built on it for later
 * calls. The choice is not made again, even if the shared data's connection changes afterwards.
 */
#include "reportroad.h"

#include "reportdatacontext.h"
#include "reportqueryrunner.h"

#include "platform/core/connection.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

ReportRoad::ReportRoad(QString source) : m_source(std::move(source)) {}

// Members are destroyed in reverse order, so the runner goes before the road it points to.
ReportRoad::~ReportRoad() = default;

ReportQueryRunner &ReportRoad::runner()
{
    if (!m_runner) {
        clsData &data = clsData::shared();
        if (db::Connection *database = data.database()) {
            m_runner = std::make_unique<ReportQueryRunner>(*database);
        } else {
            // A closed connection is opened again with its own text.
            const QString text = data.RDDataConnectionString();
            // Nothing has been stored yet, so a later call tries again.
            if (text.isEmpty()) {
                throw VbError(3709, m_source,
                              QStringLiteral("The connection cannot be used to perform this "
                                             "operation. It is either closed or invalid in this "
                                             "context."));
            }
            m_road = std::make_unique<db::UserSql>(text);
            m_runner = std::make_unique<ReportQueryRunner>(*m_road);
        }
    }
    return *m_runner;
}

} // namespace qelm::quillet
