#pragma once

// The one road for SQL that users write: report files, report layouts,
// lookups and the SQL editors. Such SQL is in the Jet SQL dialect (#2004/12/25#
// dates, &, True/False, IIf, Nz, Format, DateAdd, TOP n, [names], ...); the
// road translates it when it runs (what is shown keeps the user's own text),
// runs one statement only, and only reads: an INSERT, UPDATE
// or DELETE is refused before it reaches the database, and the road's own
// connection could not write anyway (SQLite: query_only and an authorizer
// that allows reading alone; PostgreSQL: a read-only session).
//
// Values are never pasted into the text: each '?' outside quoted text is a
// bound parameter (dates go in as the database stores them, Booleans as -1
// and 0); a '?' or a quote inside quoted text is text.
//
//     qelm::db::UserSql road(connection); // a qelm::db::Connection&, or a connection string
//     const qelm::db::UserSqlResult r = road.run(
//         "SELECT UserRealName, DateAdd('d', UserStartDate, #1980/01/01#) AS Started "
//         "FROM tblUsers WHERE UserDeleted = False AND UserRealName LIKE ?",
//         {QStringLiteral("O'N%")});
//     for (const QVariantList &row : r.rows)
//         use(row.at(r.columnIndex("Started")).toDateTime());
//
// Keep one road for many statements: opening one opens a connection (and on
// PostgreSQL makes the session's functions). A road belongs to one thread.
//
// Failures raise qelm::VbError: translation errors name what and where
// (3075 syntax, 3085 unknown function, 3079 ambiguous field, 3251 not
// translatable, -2147217904 unknown field); the built-ins raise 13 "Type
// mismatch", 6 "Overflow", 11 "Division by zero", 94 "Invalid use of Null",
// 5 "Invalid procedure call or argument"; an action statement raises 3027;
// anything else the engine refuses is -2147217900 with the engine's text.

#include "connectionstring.h"
#include "jetcatalogue.h"
#include "jettranslator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace qelm::db {

class Connection;

struct UserSqlResult
{
    // As the dialect names them: as declared for a column, the alias, or
    // Expr1000, Expr1001, ... for an expression without one.
    QStringList columns;
    // Values: Null as a null QVariant, whole numbers as qlonglong, other
    // numbers as double, text as QString, dates as QDateTime (local time).
    QList<QVariantList> rows;

    // The position of a column by name, any case; -1 when there is none.
    int columnIndex(const QString &name) const;
};

class UserSql
{
public:
    // Opens the road's own read-only connection to the database the text
    // names (the exchanged form "Provider=...;Data Source=...").
    explicit UserSql(const QString &connectionString);
    // The same database as the caller's connection; on PostgreSQL with its
    // search path, so that the same tables are seen.
    explicit UserSql(Connection &source);
    ~UserSql();
    UserSql(const UserSql &) = delete;
    UserSql &operator=(const UserSql &) = delete;

    Backend backend() const;

    // The statement as this backend will run it, with the '?' values' types.
    JetTranslation translate(const QString &sql, const QVariantList &params = {});
    // Runs one statement that only reads and answers all its rows.
    UserSqlResult run(const QString &sql, const QVariantList &params = {});

    // The tables and views with their fields, sorted by name, as results name
    // them: the listing of the SQL editors' name pop-up and reference file.
    QList<CatalogueTable> tables();

private:
    void open(const QString &connectionString, Connection *source);
    const JetCatalogue &catalogue();

    std::unique_ptr<Connection> m_connection;
    std::optional<JetCatalogue> m_catalogue;
    QString m_caselessType = QStringLiteral("citext");
};

} // namespace qelm::db
