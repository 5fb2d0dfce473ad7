#include "staffdata.h"

#include "platform/connection.h"
#include "platform/vberror.h"

#include <QPointer>

#include <memory>

namespace qelm::kdl {

namespace {

struct State
{
    std::unique_ptr<db::Connection> owned;
    QPointer<db::Connection> borrowed;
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
    State &s = state();
    return s.owned ? s.owned.get() : s.borrowed.data();
}

void StaffData::setStaffConnection(db::Connection *connection)
{
    State &s = state();
    if (connection == StaffConnection())
        return;
    s.owned.reset();
    s.borrowed = connection;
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
    if (db::Connection *c = StaffConnection()) {
        c->reopen(connectionString);
        return *c;
    }
    State &s = state();
    s.owned.reset(db::Connection::open(connectionString));
    return *s.owned;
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
