#include "modrtvcore.h"

#include "syncfilewriter.h"

#include "platform/appfolder.h"
#include "platform/connection.h"
#include "platform/vberror.h"

#include <QCoreApplication>
#include <QPointer>

namespace qelm {

namespace {

struct CoreState
{
    QPointer<db::Connection> connection;
    bool ownsConnection = false;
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
        state().cleanupRegistered = false;
    });
}

void dropConnection()
{
    CoreState &s = state();
    if (s.ownsConnection && s.connection)
        delete s.connection.data();
    s.connection = nullptr;
    s.ownsConnection = false;
}

} // namespace

db::Connection &modRtvCore::connection()
{
    CoreState &s = state();
    if (s.connection && s.connection->isOpen())
        return *s.connection;
    if (s.connectionString.trimmed().isEmpty()) {
        throw VbError(vberr::DatabaseError, QStringLiteral("clsRtvCore::NewSwipeRecorded"),
                      QStringLiteral("No staff database is set for recording swipes (the "
                                     "connection string is empty)."));
    }
    dropConnection();
    s.connection = db::Connection::open(s.connectionString);
    s.ownsConnection = true;
    registerCleanup();
    return *s.connection;
}

db::Connection *modRtvCore::currentConnection()
{
    return state().connection;
}

bool modRtvCore::hasOpenConnection()
{
    const CoreState &s = state();
    return s.connection && s.connection->isOpen();
}

void modRtvCore::setConnection(db::Connection *connection)
{
    CoreState &s = state();
    if (connection == s.connection)
        return;
    dropConnection();
    s.connection = connection;
    s.ownsConnection = false;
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
    dropConnection();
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
    if (s.syncWriter)
        s.syncWriter->close();
    dropConnection();
}

} // namespace qelm
