/*
 * Keeps the connection and the last connection text that the whole library shares. Everything goes
 * through one State object, created on first use. Callers that can do without a database ask
 * openConnection(), and those that cannot ask requireConnection(), which raises instead of
 * answering null.
 */
#include "staffdata.h"

#include "platform/core/connection.h"
#include "platform/core/connectionholder.h"
#include "platform/core/vberror.h"

namespace qelm::kdl {

namespace {

struct State
{
    db::ConnectionHolder connection;
    QString lastConnectionString;
};

State &state()
{
    // Never destroyed: the library's own connection may outlive the
    // application object, and closes with the process.
    static State *shared = new State;
    return *shared;
}

} // namespace

db::Connection *StaffData::StaffConnection()
{
    return state().connection.get();
}

void StaffData::setStaffConnection(db::Connection *connection)
{
    // Handing back the object already held does nothing, so a connection the library owns is not
    // turned into a lent one.
    if (connection != StaffConnection())
        state().connection.lend(connection);
}

db::Connection *StaffData::openConnection()
{
    db::Connection *c = StaffConnection();
    return c && c->isOpen() ? c : nullptr;
}

db::Connection &StaffData::requireConnection(const QString &source)
{
    db::Connection *c = openConnection();
    if (!c) {
        throw VbError(vberr::DatabaseError, source,
                      QStringLiteral("No staff database is open: the connection is either "
                                     "closed or not set."));
    }
    return *c;
}

db::Connection &StaffData::openStaffConnection(const QString &connectionString)
{
    // Reopening the existing object keeps its address, so pointers that a host or window already
    // holds stay valid and see the new database.
    if (db::Connection *c = StaffConnection()) {
        c->reopen(connectionString);
        return *c;
    }
    // The open runs before own() is called; if it raises, the holder has not been touched.
    state().connection.own(std::unique_ptr<db::Connection>(db::Connection::open(connectionString)));
    return *StaffConnection();
}

QString StaffData::LastConnectionString()
{
    return state().lastConnectionString;
}

void StaffData::setLastConnectionString(const QString &text)
{
    state().lastConnectionString = text;
}

} // namespace qelm::kdl
