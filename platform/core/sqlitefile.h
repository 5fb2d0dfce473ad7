#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// The SQLite database files of the connections: which this process has open,
// how a file is opened, made new and copied.
namespace qelm::db::sqlitefile {

// The SQLite files this process has open, with a count of connections each.
// A file open here is never opened again to read its header: closing any
// descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's own among them, and another program could then write under a
// reader or checkpoint under a writer.
class OpenFiles
{
public:
    static bool contains(const QString &file);
    static void add(const QString &file);
    static void remove(const QString &file);
};

// "file:" URI with mode=rw, so that SQLite itself refuses to make a file
// that has vanished since we looked at it; or read-only and unlocked, for a
// database whose folder cannot be written.
QString uri(const QString &path, bool readOnly = false);

// SQLite keeps its write-ahead files beside a database: in a folder that
// cannot be written it can neither make them nor read without them. With
// none there, no program is writing the file, which can then be read as it
// stands.
bool readableOnlyAsItStands(const QString &path);

// Raises the error for a file whose first bytes (head) are no SQLite
// database's, naming a Microsoft Access database as such.
[[noreturn]] void notSqlite(const QString &path, const QByteArray &head, const char *source);

// Makes the new empty file at path, never one that is already there.
void claimNewFile(const QString &path, const char *source);

// Copies the live database into a new file at path, which must not exist; a
// failure removes the file and raises.
void backup(sqlite3 *live, const QString &path, const char *source);

} // namespace qelm::db::sqlitefile
