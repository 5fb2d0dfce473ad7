#pragma once

// The bare baseline the database benchmarks hold the suite against: the
// SQLite C API on the same file, with no layer of the suite's between, and
// the helpers their fixtures make rows with.

#include "platform/toolbox/datefunctions.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QVariantList>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace qelm::bench {

inline int dayNumber(const QDate &date)
{
    return int(DateFunctions::dayZero().daysTo(date));
}

// A staff member's identifier, numbered.
inline QByteArray userIdFor(int n)
{
    return QStringLiteral("{%1-0000-4000-8000-%2}")
        .arg(n, 8, 16, QLatin1Char('0'))
        .arg(n, 12, 16, QLatin1Char('0'))
        .toUpper()
        .toUtf8();
}

inline void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

class RawDb
{
public:
    explicit RawDb(const QString &path)
    {
        check(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                              nullptr),
              m_db, "open");
        exec("PRAGMA busy_timeout = 5000");
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    void exec(const char *sql)
    {
        check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db, sql);
    }
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *s = nullptr;
        const QByteArray text = sql.toUtf8();
        check(sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr), m_db,
              text.constData());
        return s;
    }
    void step(sqlite3_stmt *s, const char *what)
    {
        check(sqlite3_step(s), m_db, what);
        sqlite3_reset(s);
    }
    // Binds the values in order (whole numbers, real numbers, else text),
    // steps once and resets.
    void insert(sqlite3_stmt *s, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            if (v.typeId() == QMetaType::Int) {
                sqlite3_bind_int(s, i + 1, v.toInt());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s, i + 1, v.toDouble());
            } else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        step(s, "insert");
    }
    // Reads every column of every row, as a caller that uses them would.
    qint64 readAll(const QString &sql, const std::function<void(sqlite3_stmt *)> &bind = {})
    {
        sqlite3_stmt *s = prepare(sql);
        if (bind)
            bind(s);
        qint64 sum = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(s);
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(s, i);
                    break;
                case SQLITE_TEXT:
                    sum += sqlite3_column_bytes(s, i);
                    break;
                default:
                    break;
                }
            }
        }
        check(rc, m_db, "read");
        sqlite3_finalize(s);
        return sum;
    }
    // The same with whole numbers bound in order.
    qint64 readAll(const QString &sql, const QList<int> &values)
    {
        return readAll(sql, [&values](sqlite3_stmt *s) {
            for (int i = 0; i < values.size(); ++i)
                sqlite3_bind_int(s, i + 1, values.at(i));
        });
    }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace qelm::bench
