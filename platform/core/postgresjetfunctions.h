#pragma once

#include <QString>

namespace qelm::db {

class Connection;

// The Jet SQL dialect's built-in functions for one PostgreSQL session: plpgsql
// functions in pg_temp (jnum, jtext, jdate, jformat, jdateadd, ...), which the
// PostgreSQL writer calls. They vanish with the session; nothing is left in
// the database. Currency formats take the user's locale at install time.
class PostgresJetFunctions
{
public:
    // Creates them on the connection; must run before it turns read-only.
    static void installOn(Connection &connection);
    // For a database without citext: a session type that compares and sorts
    // text without regard to case; answers its name for the writer ("text"
    // when the server cannot make one).
    static QString caselessStandIn(Connection &connection);
};

} // namespace qelm::db
