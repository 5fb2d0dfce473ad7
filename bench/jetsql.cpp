// jetsql: a query over 100,000 rows that calls the Jet SQL dialect's
// built-in functions as SQLite functions registered by the platform, beside
// the same query written with SQLite's own functions. Both run on one
// connection and read every value of every row. Prints both rates in rows per
// second and their ratio (the registered functions aim at no more than twice
// the time).
//
// Usage: jetsql [rows]

#include "benchfolder.h"
#include "platform/core/connection.h"
#include "platform/core/jettranslator.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace qelm;

namespace {

// The dialect's statement: translated for SQLite it calls the registered
// functions (UCase, Left, Len, Mid, InStr, Round, DateAdd, Year).
const char jetQuery[] =
    "SELECT UCase(Name), Left(Name, 3), Len(Name), Mid(Name, 2, 2), InStr(Name, 'a'), "
    "Round(Amount, 2), DateAdd('d', Day, #1980/01/01#), Year(DateAdd('d', Day, #1980/01/01#)) "
    "FROM Staff";

// The same with SQLite's own: ASCII upper, substr, round half away from zero,
// date() with a modifier.
const char nativeQuery[] =
    "SELECT upper(Name), substr(Name, 1, 3), length(Name), substr(Name, 2, 2), "
    "instr(lower(Name), 'a'), round(Amount, 2), datetime('1980-01-01', Day || ' days'), "
    "CAST(strftime('%Y', '1980-01-01', Day || ' days') AS integer) FROM Staff";

double rowsPerSecond(db::Connection &c, const QString &sql, int rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q = c.query(sql);
    int seen = 0;
    qint64 checksum = 0;
    while (q.next()) {
        for (int i = 0; i < 8; ++i)
            checksum += q.value(i).toString().size();
        ++seen;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (seen != rows || checksum == 0)
        throw VbError(vberr::SqlError, QStringLiteral("jetsql"), QStringLiteral("rows missing"));
    return rows / seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    try {
        const bench::BenchFolder dir(QStringLiteral("jetsql-"));
        std::unique_ptr<db::Connection> c(
            db::Connection::createSqliteFile(dir.filePath(QStringLiteral("bench.mdb"))));
        c->execute(QStringLiteral("CREATE TABLE Staff (Name text COLLATE NOCASE, Amount "
                                  "numeric(19,4), Day integer)"));
        c->beginTransaction();
        for (int i = 0; i < rows; ++i) {
            c->execute(QStringLiteral("INSERT INTO Staff VALUES (?, ?, ?)"),
                       {QStringLiteral("Staff member %1").arg(i), i * 1.2345, 9000 + i % 3000});
        }
        c->commit();

        const QString jet =
            db::JetTranslator::translate(QString::fromLatin1(jetQuery), db::Backend::SQLite).sql;
        // Once each before measuring, so both find the pages in memory.
        rowsPerSecond(*c, jet, rows);
        rowsPerSecond(*c, QString::fromLatin1(nativeQuery), rows);
        const double registered = rowsPerSecond(*c, jet, rows);
        const double native = rowsPerSecond(*c, QString::fromLatin1(nativeQuery), rows);
        std::printf("registered_rows_per_second %.0f\n", registered);
        std::printf("native_rows_per_second %.0f\n", native);
        std::printf("ratio %.2f\n", native / registered);
    } catch (const VbError &e) {
        std::fprintf(stderr, "jetsql: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
