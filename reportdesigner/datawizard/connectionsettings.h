#pragma once

#include "platform/core/connectionstring.h"

#include <QString>

namespace qelm::quillet {

// What the connection dialog edits: an SQLite file, or a PostgreSQL server,
// database and user. It reads any connection text the platform understands
// (the older Jet provider standing for an SQLite file) and writes the
// platform's own. A password is never kept: the server's comes from
// ~/.pgpass or PGPASSWORD.
struct ConnectionSettings
{
    db::Backend backend = db::Backend::SQLite;
    QString file;
    QString host;
    QString port;
    QString database;
    QString user;

    // Text that cannot be read gives the empty SQLite settings.
    static ConnectionSettings fromString(const QString &text);
    QString toString() const;

    // The seed of "Create Connection String": the Jet provider on the given
    // file, the path quoted where it needs it, so that no ';' in it can add
    // an item of its own.
    static QString seed(const QString &databasePath);

    // Opens a connection with these settings and closes it again; raises
    // the platform's error when it cannot be opened.
    void test() const;
};

} // namespace qelm::quillet
