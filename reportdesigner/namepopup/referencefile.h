#pragma once

#include <QString>
#include <QStringList>

namespace qelm::db {
class Connection;
} // namespace qelm::db

namespace qelm::quillet {

// The database reference file the SQL editors fill their name pop-up from:
// for each table and view one block, the line "<table>.", a line
// "<table>.<field>" per field in column order and a line "!"; lines end in
// CR LF.
class ReferenceFile
{
public:
    struct Contents
    {
        QStringList tables; // the tables written, in file order
        QStringList fields; // the field names of every table, in file order
        QString text;       // the file's text
    };

    // The blocks of the database's tables, then its views, each by name in
    // any case. Names holding "MSys" (that case) and the engine's own tables
    // are left out, and so is a table whose fields cannot be read: the others
    // are listed all the same. A closed connection is opened again from its
    // connection string; one without a string gives no blocks.
    static Contents build(db::Connection &connection);
    // build() and the file written whole (raises VbError when it cannot be).
    static Contents write(db::Connection &connection, const QString &path);
    // The same on a connection of its own, opened from the text and closed
    // again (raises VbError when the database cannot be opened).
    static Contents write(const QString &connectionString, const QString &path);

    // False for the names the file leaves out ("MSys" in that case).
    static bool isListed(const QString &tableName);
    // A table name as an SQL identifier in double quotes, for both engines.
    static QString quotedName(const QString &tableName);

    // The names under the header line that equals prefix ("Staff.", compared
    // trimmed and in any case), each its line less the first prefix.length()
    // characters, up to the next "!" or the end of the file; blank lines are
    // passed over. Empty when there is no such header, no file or no path.
    static QStringList fieldsUnder(const QString &path, const QString &prefix);
    static QStringList fieldsUnder(const QStringList &lines, const QString &prefix);
};

} // namespace qelm::quillet
