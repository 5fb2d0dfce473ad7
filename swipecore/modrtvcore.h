#pragma once

#include <QString>

#include <memory>

namespace qelm {

namespace db {
class Connection;
}
class SyncFileWriter;

// The state that every swipe recorder and every card reader control of the
// process share: the staff database connection, the folder of the sync files
// and the one sync file that the process grows. It lives until the process
// ends (or closeAll), on the thread of the user interface.
class modRtvCore
{
public:
    // The connection to record on, opened on the stored connection string when
    // it is closed. Raises 3709 when no connection string was ever given, and
    // the connection layer's errors when the database cannot be opened.
    static db::Connection &connection();
    // A new connection on connectionString to a staff database, as
    // connection() opens one: the same errors, 3709 for an empty text.
    static std::unique_ptr<db::Connection> openStaffDatabase(const QString &connectionString);
    // The shared connection as it stands, open or not; nullptr when none.
    static db::Connection *currentConnection();
    static bool hasOpenConnection();

    // curConnection: the caller's open connection becomes the shared one. The
    // caller keeps owning it; when it is destroyed the core forgets it.
    static void setConnection(db::Connection *connection);
    // curCNNString: an open shared connection is replaced at once by one on
    // the new string (failures reach the caller); a closed one only takes the
    // string and is opened on first use.
    static void setConnectionString(const QString &connectionString);
    static QString connectionString();

    // The folder of the sync files: set by ctlSwipe.swAppPath; the application
    // folder while none was set.
    static QString syncFolder();
    static void setSyncFolder(const QString &folder);
    // The process's sync file, not yet created until the first swipe that
    // asks for a sync line (clsRtvCore's; the readers' queue, SwipeQueue,
    // writes and lists a file of its own).
    static SyncFileWriter &syncWriter();

    // Closes the sync file and the connection the core opened itself, and
    // forgets the caller's; called when the application ends. A later swipe
    // starts a new sync file and opens the connection again.
    static void closeAll();
};

} // namespace qelm
