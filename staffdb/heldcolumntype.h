#pragma once

#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// A staff database column as the database holds it, which may lag behind
// the schema's declaration: on a database server a later version's change of
// a column's type is made by the role that owns the tables (docs/site.md),
// so until that role opens the database with this version, the weekly hours
// columns declared decimal(12,2) are still integer.
class HeldColumnType
{
public:
    // The server's name of the column's type ("integer", "numeric(12,2)");
    // empty on a file database, which keeps any number in any column, and
    // for a table or column the database lacks.
    static QString typeOf(db::Connection &c, const QString &table, const QString &column);
    // Whether the column keeps a number's decimal places. A file database's
    // columns do. On a server the answer is learnt once a connection and
    // kept once it is yes (a column is never made integer again); while it
    // is no, it is asked again each time, since the owner's upgrade may have
    // come in the meantime, which costs one look-up in the server's
    // catalogue only when a number with decimals is about to be refused.
    // Learning that a column keeps decimals makes the connection prepare
    // its statements afresh, as one prepared while the column was integer
    // would round the number it is given.
    static bool keepsDecimals(db::Connection &c, const QString &table, const QString &column);
};

} // namespace qelm
