/*
 * Keeps one process-wide state behind static methods: a database connection, owned or lent, its
 * connection string, a folder and a sync writer. connection() opens on the stored string when
 * nothing is open and registers the cleanup that runs closeAll at the application's end. The state
 * has no lock, so its callers must share one thread.
 */
#include "modrtvcore.h"

#include "staffbookkeeping.h"
#include "syncfilewriter.h"

#include "platform/core/appfolder.h"
#include "platform/core/connectionholder.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>

namespace qelm {

namespace {

struct CoreState
{
    db::ConnectionHolder connection;
    QString connectionString;
    QString syncFolder;
    SyncFileWriter *syncWriter = nullptr;
    bool cleanupRegistered = false;
};

// Never destroyed with the other statics: the connection must be closed while
// Qt's SQL layer still exists, which closeAll does from the application's end.
CoreState &state()
{
    static CoreState *s = new CoreState;
    return *s;
}

void registerCleanup()
{
    CoreState &s = state();
    if (s.cleanupRegistered || !QCoreApplication::instance())
        return;
    s.cleanupRegistered = true;
    qAddPostRoutine([] {
        modRtvCore::closeAll();
        // Qt runs a post routine once, so a later application object has to register it again.
        state().cleanupRegistered = false;
    });
}

} // namespace

db::Connection &modRtvCore::connection()
{
    CoreState &s = state();
    if (s.connection.isOpen())
        return *s.connection.get();
    s.connection.own(openStaffDatabase(s.connectionString));
    registerCleanup();
    return *s.connection.get();
}

std::unique_ptr<db::Connection> modRtvCore::openStaffDatabase(const QString &connectionString)
{
    if (connectionString.trimmed().isEmpty()) {
        throw VbError(vberr::DatabaseError, QStringLiteral("clsRtvCore::NewSwipeRecorded"),
                      QStringLiteral("No staff database is set for recording swipes (the "
                                     "connection string is empty)."));
    }
    // Held by the unique_ptr before the check, so a database that is refused is released when the
    // exception leaves.
    std::unique_ptr<db::Connection> opened(db::Connection::open(connectionString));
    StaffBookkeeping::requireStaffDatabase(*opened);
    return opened;
}

db::Connection *modRtvCore::currentConnection()
{
    return state().connection.get();
}

bool modRtvCore::hasOpenConnection()
{
    return state().connection.isOpen();
}

void modRtvCore::setConnection(db::Connection *connection)
{
    CoreState &s = state();
    // Setting the connection already held changes nothing, so one the core owns is not turned into
    // a lent one.
    if (connection == s.connection.get())
        return;
    s.connection.lend(connection);
    if (connection)
        s.connectionString = connection->connectionString();
}

void modRtvCore::setConnectionString(const QString &connectionString)
{
    CoreState &s = state();
    const bool wasOpen = hasOpenConnection();
    s.connectionString = connectionString;
    if (!wasOpen)
        return;
    // The new string is stored already, so if opening throws, the old connection is gone and the
    // next connection() tries the new string.
    s.connection.reset();
    connection();
}

QString modRtvCore::connectionString()
{
    return state().connectionString;
}

QString modRtvCore::syncFolder()
{
    const QString &folder = state().syncFolder;
    return folder.isEmpty() ? appFolder() : folder;
}

void modRtvCore::setSyncFolder(const QString &folder)
{
    state().syncFolder = folder;
}

SyncFileWriter &modRtvCore::syncWriter()
{
    CoreState &s = state();
    if (!s.syncWriter)
        s.syncWriter = new SyncFileWriter;
    return *s.syncWriter;
}

void modRtvCore::closeAll()
{
    CoreState &s = state();
    // The writer is closed but not deleted, so references handed out by syncWriter() stay valid.
    if (s.syncWriter)
        s.syncWriter->close();
    s.connection.reset();
}

} // namespace qelm
