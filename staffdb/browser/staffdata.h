#pragma once

#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// What every control, window and module of the staff browser shares, one
// copy per loaded library: the connection StaffConnection and the file last
// chosen. (The development flag is KdlCore's.)
//
// StaffConnection is one connection object. A host hands its own through
// ctlStaffBrowser.curConnection and reads it back the same way; NewDB and
// OpenDB re-point that very object at the new file (db::Connection::reopen),
// so the host sees the file the user chose. A connection the library had to
// make itself is the library's and lives as long as it does.
class StaffData
{
public:
    // Nothing (nullptr) until a host hands one or the library makes one.
    static db::Connection *StaffConnection();
    // The library works on the caller's object from now on; it never closes
    // or deletes it, and forgets it when its owner destroys it. Null lets go.
    static void setStaffConnection(db::Connection *connection);
    // StaffConnection when it is open, else nullptr.
    static db::Connection *openConnection();
    // StaffConnection when it is open; raises 3709 (naming source) otherwise.
    static db::Connection &requireConnection(const QString &source);
    // Re-points StaffConnection at the database (making the library's own
    // object when there is none) and answers it. A database that cannot be
    // opened raises and leaves StaffConnection as it was.
    static db::Connection &openStaffConnection(const QString &connectionString);

    // The connection text of the file last chosen in NewDB or OpenDB.
    static QString LastConnectionString();
    static void setLastConnectionString(const QString &text);
};

} // namespace qelm::kdl
