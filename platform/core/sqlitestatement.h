#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace qelm::db {

class Connection;

// A statement run straight on an SQLite connection's engine, for the few
// that read or write many rows (the attendance grid, the roster summary's
// rebuild): values come and go as the SQLite driver passes them (whole
// numbers as qlonglong, text as QString, Null as a null QString), without
// the driver's copy of every value of every row. It runs inside the
// connection's transaction like any other statement.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    // Prepares the text; false (nothing prepared) when the connection has
    // no SQLite engine or the text does not prepare, for the caller to run
    // it through the connection, which reports what is wrong.
    bool prepare(Connection &connection, const QString &sql);
    // Binds the values in order; false when one is of a kind bound only by
    // the connection (a date, a number with a fraction), the statement then
    // unusable.
    bool bind(const QVariantList &values);
    // Steps to the next row: true at a row, false at the end. Raises on an
    // error of the engine.
    bool next();
    // Runs a statement that changes rows to its end, ready to be bound and
    // run again. Raises on an error of the engine.
    void run();
    QVariant value(int column) const;
    QVariant operator()(int column) const { return value(column); }

private:
    [[noreturn]] void raise();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};

} // namespace qelm::db
