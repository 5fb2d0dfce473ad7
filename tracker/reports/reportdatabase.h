#pragma once

#include <QString>

namespace qelm {

namespace db {
class Connection;
struct UserSqlResult;
} // namespace db

class ctlReporter;

// The report database: an SQLite file "repDB.mdb" in the report's folder,
// made anew by each run, one table per query block with its rows. The HTML
// and report-engine outputs read their data from it.
class ReportDatabase
{
public:
    static QString pathFor(const QString &reportFolder);
    static QString connectionStringFor(const QString &path);

    // Copies every query block (placeholders already filled) into a new
    // report database; answers its path. Failures are raised.
    static QString exportTables(ctlReporter &runner);
    // Makes table `table` (a plain name) of out anew with the result's
    // columns and rows.
    static void writeTable(db::Connection &out, const QString &table,
                           const db::UserSqlResult &result);
};

} // namespace qelm
