#pragma once

// The staff databases that earlier versions of the suite left at a site,
// each made by that version's own database maker (DUM::CreateStaffDatabase)
// and kept in swipecore/tests/data/earlier, whose README.md says how: a
// SQLite file <name>.mdb and a PostgreSQL dump <name>.pgdump of each. A test
// works on a scratch copy, so the kept files are never written.
//     test::ScratchDatabases places(db::Backend::PostgreSQL);
//     const QString text = test::earlierDatabase(places, QStringLiteral("v13-unknown-lines"));
//     std::unique_ptr<db::Connection> c(db::Connection::open(text));

#include "testsupport.h"

#include <QList>
#include <QString>

namespace qelm::test {

// One kept database and what its maker left in it.
struct EarlierDatabase
{
    QString name;    // its files' name, without the ending
    QString commit;  // the commit whose maker made it
    int version = 0; // tblParameters.DatabaseVersion
    // Its tblDoorSettled: whether there is one, and which of the lines'
    // columns it has.
    bool marks = false;
    bool unsettledLines = false;
    bool unknownLines = false;
};

// Every kept database, oldest first.
const QList<EarlierDatabase> &earlierDatabases();

// The folder the databases are kept in.
QString earlierDatabaseFolder();

// A copy of the kept database `name` at a new location of places: the SQLite
// file copied to a scratch file, or the dump restored (pg_restore) into a new
// scratch database of the test server, which places drops with itself.
// Answers the copy's connection string; raises, saying why, when the copy
// cannot be made.
QString earlierDatabase(ScratchDatabases &places, const QString &name);

} // namespace qelm::test
