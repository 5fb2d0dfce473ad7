#pragma once

#include <QString>

namespace qelm {

class DUM;
class VbError;

namespace db {
class Connection;
}

// The tracker's database as its commands see it: the shared connection of
// clsData opened on a staff database (a file, or a database on a PostgreSQL
// server named by a connection text), remembered as the last database,
// checked for its version by the library's one DUM, and backed up.
class TrackerDatabase
{
public:
    static bool isOpen();
    // The file the shared connection is open on; empty when closed.
    static QString openPath();
    // Whether path (a file or a connection text) names the database that is
    // open now.
    static bool isOpenDatabase(const QString &path);
    // The open database lives on a server: file roads (backup archives)
    // do not apply to it.
    static bool isServerDatabase();
    // Says why a file road does not apply to the server's database; the
    // server's own backups keep it.
    static void explainServerOnly(const QString &what);
    // Opens the shared connection on the file and, once it is open, makes it
    // the last database. Failures reach the caller with the connection closed
    // and the last database unchanged.
    static void open(const QString &path);
    // Why the database cannot be the tracker's, or an empty text when it
    // holds the staff tables: a database of a server that holds no tables
    // yet (made, but the staff database not made in it) is told what is
    // missing and how its owner makes it; one of other tables is told it is
    // no staff database.
    static QString missingStaffTables(db::Connection &c);
    // The message shown when a database could not be opened.
    static QString openFailureText(const QString &path, const VbError &error);
    // Brings the open database to the current version; the maker reports
    // its own failures. A database that cannot be written is said to be
    // read-only instead, and left as it is.
    static void checkVersion();
    // The library's one database maker, made on first use.
    static DUM &maker();
    // Writes a backup archive (.rvk) of the open database and the settings;
    // false when it failed, which the backup has already reported.
    static bool backup(const QString &archivePath);
};

} // namespace qelm
