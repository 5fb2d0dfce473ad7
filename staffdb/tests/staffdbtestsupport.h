/*
 * Lets the staff database tests compare the schema a database reports with the one a data file
 * describes, and puts databases into the older states that tests start from. schemaSnapshot reads
 * the database's catalog into lines of text, and expectedSnapshot makes the same lines from the
 * parsed file, so the two must agree in wording, letter case and order. makeVersionOneDatabase
 * builds old tables from that same parsed file. The role and weekly-hours helpers use PostgreSQL
 * statements, while backends and FETCH_BACKEND work as a pair to run one test on both backends.
 */
#pragma once

// Helpers shared by the staff database tests: the schema as the database
// itself reports it, and the expected schema read from tests/data.

#include "staffdb/dum.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

#include "testsupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTest>

#include <memory>

namespace staffdbtest {

using qelm::db::Backend;
using qelm::db::Connection;
using qelm::test::dataFile;
using qelm::test::raised;
using qelm::test::ScratchDatabases;

// Returns an empty list when the file cannot be opened, so the failure shows up only in what the
// caller makes of it: expectedSnapshot would then hold just its view line.
inline QStringList dataLines(const QString &name)
{
    QFile file(dataFile(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

// Reads from the query's current position onwards, so it wants a query that has just been
// executed. A null value becomes an empty string.
inline QStringList column0(QSqlQuery q)
{
    QStringList values;
    while (q.next())
        values.append(q.value(0).toString());
    return values;
}

// The schema as the database reports it: tables with their columns in order
// (name, stored type, NOT NULL), indexes and views, all names in lower case.
// What the programs keep beside the versioned schema (StaffBookkeeping),
// which a snapshot of the schema leaves out.
inline bool isBookkeeping(const QString &name)
{
    // The entries must be in lower case because only the argument is folded before the search. A
    // new bookkeeping table or index has to be added here, or it turns up in the snapshots as a
    // difference.
    static const QStringList names{
        "tblrebuildchanges", "tblrebuildstate", "tblrebuildweeks",     "tblsyncjournal",
        "idxrosterdayuser",  "idxuserscard",    "idxrosterswipedate1", "idxrostersummaryweek",
        "idxrebuildchanges", "idxrebuildweeks", "idxsyncjournal",      "tblswipeordinals",
        "idxswipeordinals",  "tbldoorsettled",  "idxdoorsettled"};
    return names.contains(name.toLower());
}

// Gives one string: each table with its columns indented below it, then the indexes, then the
// views. A column line reads "  userid citext not null", an index line "index a on b (c)".
inline QString schemaSnapshot(Connection &c)
{
    QStringList lines;
    if (c.backend() == Backend::SQLite) {
        // The LIKE condition leaves out SQLite's internal tables, such as sqlite_sequence. Sorting
        // by lower(name) matches the sort in expectedSnapshot; plain name order would put capitals
        // before small letters.
        const QStringList tables = column0(c.query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
            "ORDER BY lower(name)")));
        for (const QString &table : tables) {
            if (isBookkeeping(table))
                continue;
            lines.append(QStringLiteral("table ") + table.toLower());
            QSqlQuery q = c.query(
                QStringLiteral(
                    "SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"),
                {table});
            while (q.next()) {
                lines.append(
                    QStringLiteral("  %1 %2%3")
                        .arg(q.value(0).toString().toLower(), q.value(1).toString().toLower(),
                             q.value(2).toInt() ? QStringLiteral(" not null") : QString()));
            }
        }
        // Indexes that SQLite makes itself for primary keys and unique constraints have no sql
        // text and are left out. The join gives one row per indexed column, so an index over two
        // columns would give two lines.
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT m.name, m.tbl_name, i.name FROM sqlite_master m, pragma_index_info(m.name) i "
            "WHERE m.type = 'index' AND m.sql IS NOT NULL ORDER BY lower(m.name)"));
        while (q.next()) {
            // Both names are tested, since a bookkeeping index may sit on a versioned table and a
            // bookkeeping table may have an index that is not listed.
            if (isBookkeeping(q.value(0).toString()) || isBookkeeping(q.value(1).toString()))
                continue;
            lines.append(QStringLiteral("index %1 on %2 (%3)")
                             .arg(q.value(0).toString().toLower(), q.value(1).toString().toLower(),
                                  q.value(2).toString().toLower()));
        }
    } else {
        // Only base tables of the current schema are taken; views are added at the end for both
        // backends.
        const QStringList tables = column0(
            c.query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                   "table_schema = current_schema() "
                                   "AND table_type = 'BASE TABLE' ORDER BY lower(table_name)")));
        for (const QString &table : tables) {
            if (isBookkeeping(table))
                continue;
            lines.append(QStringLiteral("table ") + table.toLower());
            // udt_name gives names such as int4 and citext, which storedType expects; data_type
            // would report citext only as USER-DEFINED.
            QSqlQuery q = c.query(
                QStringLiteral(
                    "SELECT column_name, udt_name, numeric_precision, numeric_scale, is_nullable "
                    "FROM information_schema.columns WHERE table_schema = current_schema() "
                    "AND table_name = ? ORDER BY ordinal_position"),
                {table});
            while (q.next()) {
                QString type = q.value(1).toString();
                // udt_name says only "numeric", so the digits are added from their own columns:
                // precision 12 and scale 2 give "numeric(12,2)". SQLite needs no such step because
                // it reports the declared type text whole.
                if (type == QLatin1String("numeric"))
                    type +=
                        QStringLiteral("(%1,%2)").arg(q.value(2).toInt()).arg(q.value(3).toInt());
                lines.append(QStringLiteral("  %1 %2%3")
                                 .arg(q.value(0).toString().toLower(), type,
                                      q.value(4).toString() == QLatin1String("NO")
                                          ? QStringLiteral(" not null")
                                          : QString()));
            }
        }
        // Unlike the SQLite query, this one also lists the indexes behind primary keys and unique
        // constraints.
        QSqlQuery q =
            c.query(QStringLiteral("SELECT indexname, tablename, indexdef FROM pg_indexes "
                                   "WHERE schemaname = current_schema() ORDER BY indexname"));
        while (q.next()) {
            if (isBookkeeping(q.value(0).toString()) || isBookkeeping(q.value(1).toString()))
                continue;
            const QString def = q.value(2).toString();
            // The definition is taken to end with its column list: from "... USING btree (userid)"
            // the text after the last parenthesis is "userid)", and dropping one character leaves
            // "userid".
            const QString column = def.mid(def.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
            lines.append(QStringLiteral("index %1 on %2 (%3)")
                             .arg(q.value(0).toString().toLower(), q.value(1).toString().toLower(),
                                  column.toLower()));
        }
    }
    for (const QString &view : c.views())
        lines.append(QStringLiteral("view ") + view.toLower());
    return lines.join(QLatin1Char('\n'));
}

// One table of tests/data/staff-schema-v13.txt.
struct ExpectedTable
{
    QString name;
    int step = 0; // the upgrade step that makes it; 0 for version 1
    // Empty when the table has no index; expectedSnapshot then writes no index line.
    QString indexName;
    QString indexColumn;
    struct Column
    {
        QString name;
        QString type;
        bool notNull = false;
        // The upgrade step that adds the column, 0 for version 1. SchemaColumn::version counts
        // differently: a column added by step 3 has 3 here and 4 there.
        int step = 0;
    };
    QList<Column> columns;
};

// Reads a line such as "table tblA step 3 index idxA UserID" as the start of a table, and each
// line after it, such as "UserID nvarchar(32) not null step 4", as one of its columns. Words are
// split at blanks, so a type must be written without any: "decimal(12,2)".
inline QList<ExpectedTable> expectedSchema()
{
    QList<ExpectedTable> tables;
    for (const QString &line : dataLines(QStringLiteral("staff-schema-v13.txt"))) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.first() == QLatin1String("table")) {
            ExpectedTable t;
            t.name = words.at(1);
            for (qsizetype i = 2; i < words.size(); ++i) {
                // The ++i takes the word after the keyword as its value. A line that stops right
                // after "step" or "index" would read past the end of the list.
                if (words.at(i) == QLatin1String("step"))
                    t.step = words.at(++i).toInt();
                else if (words.at(i) == QLatin1String("index")) {
                    t.indexName = words.at(++i);
                    t.indexColumn = words.at(++i);
                }
            }
            tables.append(t);
            continue;
        }
        ExpectedTable::Column column;
        column.name = words.at(0);
        column.type = words.at(1);
        for (qsizetype i = 2; i < words.size(); ++i) {
            // The word "not" alone sets the flag; the "null" after it matches neither test and is
            // passed over.
            if (words.at(i) == QLatin1String("not"))
                column.notNull = true;
            else if (words.at(i) == QLatin1String("step"))
                column.step = words.at(++i).toInt();
        }
        // Needs a table line before the first column line, since last() may not be called on an
        // empty list.
        tables.last().columns.append(column);
    }
    return tables;
}

// The stored type that a declared type must give on a backend.
inline QString storedType(const QString &declared, Backend backend)
{
    // Repeats the mapping of backendType in its stored form instead of calling it, so a change
    // there shows as a snapshot difference until it is made here too. Types not named below count
    // as text, so a new numeric type, or a decimal with other digits, needs its own branch.
    const bool sqlite = backend == Backend::SQLite;
    if (declared == QLatin1String("int") || declared == QLatin1String("smallint"))
        return sqlite ? QStringLiteral("integer") : QStringLiteral("int4");
    if (declared == QLatin1String("date"))
        return sqlite ? QStringLiteral("text") : QStringLiteral("timestamp");
    if (declared == QLatin1String("currency"))
        return QStringLiteral("numeric(19,4)");
    if (declared == QLatin1String("decimal(12,2)"))
        return QStringLiteral("numeric(12,2)");
    return sqlite ? QStringLiteral("text") : QStringLiteral("citext");
}

// The snapshot a current staff database must give, from the data file.
inline QString expectedSnapshot(Backend backend)
{
    QList<ExpectedTable> tables = expectedSchema();
    // Tables may stand in any order in the data file, but columns keep the file's order, which
    // therefore has to be the order they have in the table.
    std::sort(tables.begin(), tables.end(), [](const ExpectedTable &a, const ExpectedTable &b) {
        return a.name.toLower() < b.name.toLower();
    });
    QStringList lines;
    QStringList indexes;
    for (const ExpectedTable &t : std::as_const(tables)) {
        lines.append(QStringLiteral("table ") + t.name.toLower());
        for (const ExpectedTable::Column &c : t.columns) {
            lines.append(QStringLiteral("  %1 %2%3")
                             .arg(c.name.toLower(), storedType(c.type, backend),
                                  c.notNull ? QStringLiteral(" not null") : QString()));
        }
        // Collected apart because the snapshot lists indexes after all the tables.
        if (!t.indexName.isEmpty()) {
            indexes.append(
                QStringLiteral("index %1 on %2 (%3)")
                    .arg(t.indexName.toLower(), t.name.toLower(), t.indexColumn.toLower()));
        }
    }
    // Every line starts with "index " and the name, so sorting whole lines sorts by index name.
    indexes.sort();
    lines += indexes;
    lines.append(QStringLiteral("view qryusers"));
    return lines.join(QLatin1Char('\n'));
}

// Builds the version-1 layout of the data file on an empty database: the
// tables and columns no step makes, with tblRoster in its old layout and the
// parameters row at version 1. Rows are the caller's.
inline void makeVersionOneDatabase(Connection &c, bool withTracker = true)
{
    qelm::DUM maker;
    maker.setDBCnn(&c);
    // These names are compared with case, so they must be spelled as in the data file.
    static const QStringList tracker{
        QStringLiteral("tblSwipeStatus"),     QStringLiteral("tblRoster"),
        QStringLiteral("tblLookupTable"),     QStringLiteral("tblLookupDataTable"),
        QStringLiteral("tblAbsences"),        QStringLiteral("tblOvertime"),
        QStringLiteral("tblDepartment"),      QStringLiteral("tblTrackerUserInfo"),
        QStringLiteral("tblBulletin"),        QStringLiteral("tblBulletinDestination"),
        QStringLiteral("tblBulletinUserInfo")};
    for (const ExpectedTable &t : expectedSchema()) {
        if (t.step != 0 || (!withTracker && tracker.contains(t.name)))
            continue;
        QStringList fields;
        if (t.name == QLatin1String("tblRoster")) {
            // The old roster is written out here and its columns in the data file are ignored. It
            // has 104 columns: UserID, 50 pairs of swipe and swipe code, and three more.
            fields.append(QStringLiteral("UserID nvarchar(255) not null"));
            for (int n = 1; n <= 50; ++n) {
                fields.append(QStringLiteral("Swipe%1 nvarchar(64)").arg(n));
                fields.append(QStringLiteral("SwipeCode%1 int").arg(n));
            }
            fields << QStringLiteral("Analysed int") << QStringLiteral("State int")
                   << QStringLiteral("Comment memo");
        } else {
            for (const ExpectedTable::Column &column : t.columns) {
                // Columns with a step are left out, so that the upgrade steps have them to add.
                if (column.step == 0) {
                    fields.append(column.name + QLatin1Char(' ') + column.type
                                  + (column.notNull ? QStringLiteral(" not null") : QString()));
                }
            }
        }
        // A failed QVERIFY2 returns from this function only. The caller runs on with a partly
        // built database and no parameters row unless it checks QTest::currentTestFailed().
        QVERIFY2(maker.MakeSQLTable(t.name, fields, true, t.indexColumn, t.indexName),
                 qPrintable(t.name));
    }
    // Has to follow the loop, which makes tblParameters.
    c.execute(QStringLiteral("INSERT INTO tblParameters (LastModified, DatabaseVersion) "
                             "VALUES ('2003-05-06 07:08:09', 1)"));
    maker.setDBCnn(nullptr);
}

inline int countOf(Connection &c, const QString &sql, const QVariantList &params = {})
{
    // A value that cannot be read as a number, null included, counts as 0.
    return c.scalar(sql, params).toInt();
}

// The server's type of a table's WeeklyHours column ("integer",
// "numeric(12,2)").
inline QString weeklyHoursType(Connection &c, const QString &table)
{
    // PostgreSQL folds unquoted names to lower case, hence the lower-case table and column names.
    // to_regclass gives null for an unknown table, so no row matches instead of an error, and
    // atttypmod is what brings the digits into "numeric(12,2)".
    return c
        .scalar(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                               "WHERE attrelid = to_regclass(?) AND attname = 'weeklyhours'"),
                {table.toLower()})
        .toString();
}

// The window docs/site.md describes between installing version 13 and the
// first open by the role that owns the tables: a server database at version
// 12 whose weekly hours columns are still integer.
inline void waitForTheOwnersUpgrade(Connection &owner)
{
    // Only the tables' owner or a superuser may alter them. PostgreSQL rounds on the way to
    // integer, so stored hours of 37.50 become 38.
    for (const char *table : {"tblTrackerUserInfo", "tblWeeklyShifts"}) {
        owner.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN WeeklyHours TYPE integer")
                          .arg(QLatin1String(table)));
    }
    owner.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 12"));
}

// A role of an office PC, as docs/site.md has the server's administrator
// make it: it may read and write the tables of the owner's database and owns
// none of them. It goes, with its rights, when the object does.
class OfficeRole
{
public:
    // Roles belong to the whole server and not to one database, so a random suffix of eight hex
    // digits (42 gives "0000002a") keeps the names of parallel runs apart. The owner's connection
    // must be allowed to create roles.
    explicit OfficeRole(Connection &owner)
        : m_owner(owner),
          m_name(QStringLiteral("qelm_office_%1")
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    {
        // connectionString names no password. libpq falls back on PGPASSWORD when none is given,
        // so the role is created with that same value.
        owner.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                          .arg(m_name, qEnvironmentVariable("PGPASSWORD")));
        // The grant covers the tables that exist at this moment, so the schema has to be built
        // before the object is made.
        owner.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                                     "SCHEMA public TO %1")
                          .arg(m_name));
    }
    ~OfficeRole()
    {
        try {
            // PostgreSQL refuses to drop a role that still holds rights, so these go first.
            m_owner.execute(QStringLiteral("DROP OWNED BY %1").arg(m_name));
            m_owner.execute(QStringLiteral("DROP ROLE %1").arg(m_name));
        } catch (const qelm::VbError &e) {
            // An exception leaving a destructor would end the program, so a failed clean-up is
            // only reported, and the role may then remain on the server.
            qWarning("%s", qPrintable(e.text()));
        }
    }
    // A copy would try to drop the same role a second time.
    OfficeRole(const OfficeRole &) = delete;
    OfficeRole &operator=(const OfficeRole &) = delete;

    const QString &name() const { return m_name; }
    // The owner's database under the office's role.
    QString connectionString() const
    {
        const auto server = qelm::db::ConnectionString::parse(m_owner.connectionString());
        return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(server.value(QStringLiteral("Host")), server.value(QStringLiteral("Port")),
                 server.value(QStringLiteral("Database")), m_name);
    }

private:
    // Held by reference and used in the destructor, so the connection must outlive this object and
    // still be open then.
    Connection &m_owner;
    QString m_name;
};

} // namespace staffdbtest

// Data rows "sqlite" and "postgres" for a test that runs on both backends;
// FETCH_BACKEND() reads the row's backend, and a PostgreSQL row needs the
// test server (QELM_REQUIRE_POSTGRES).
inline void backends()
{
    // The column's name and type must match the QFETCH in FETCH_BACKEND. The enum travels as an
    // int and is cast back there.
    QTest::addColumn<int>("backendValue");
    QTest::newRow("sqlite") << int(qelm::db::Backend::SQLite);
    QTest::newRow("postgres") << int(qelm::db::Backend::PostgreSQL);
}

// A macro because QFETCH declares a local variable: it leaves backendValue and backend in the test
// function's scope, so it can stand there only once. The closing if has no braces and takes its
// semicolon from the place of use.
#define FETCH_BACKEND()                                                                            \
    QFETCH(int, backendValue);                                                                     \
    const ::qelm::db::Backend backend = ::qelm::db::Backend(backendValue);                         \
    if (backend == ::qelm::db::Backend::PostgreSQL)                                                \
    QELM_REQUIRE_POSTGRES()
