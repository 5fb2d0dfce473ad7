#pragma once

namespace qelm::db {

class Connection;

// The original engine's built-in functions for one PostgreSQL session: plpgsql
// functions in pg_temp (jnum, jtext, jdate, jformat, jdateadd, ...), which the
// PostgreSQL writer calls. They vanish with the session; nothing is left in
// the database. Currency formats take the user's locale at install time.
class PostgresJetFunctions
{
public:
    // Creates them on the connection; must run before it turns read-only.
    static void installOn(Connection &connection);
};

} // namespace qelm::db
