/*
 * Turns rows of tblRoster into RosterRow records, reading only the first slots of each row and
 * fetching a row again in full when a later slot holds a date. The column list and the reader
 * agree by position alone, so a change to one needs the same change in the other. Rows are
 * streamed to a callback, from the SQLite engine directly where that works and through an ordinary
 * query otherwise; the list-returning call is built on that stream.
 */
#include "rosterrow.h"

#include "platform/core/connection.h"
#include "platform/core/sqlitestatement.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVarLengthArray>

namespace qelm {

QString RosterRow::rowRefColumn(db::Backend backend)
{
    return RosterSlot::rowRefColumn(backend);
}

QString RosterRow::selectList(db::Backend backend, int count)
{
    QStringList columns{rowRefColumn(backend), QStringLiteral("UserID")};
    for (int n = 1; n <= count; ++n) {
        columns << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n)
                << RosterSlot::column("SwipeCode", n);
    }
    columns << QStringLiteral("Analysed") << QStringLiteral("State");
    if (count < RosterSlot::Count) {
        // Any value at all: the whole row is read again and RosterSlot decides.
        QStringList later;
        for (int n = count + 1; n <= RosterSlot::Count; ++n)
            later << RosterSlot::column("SwipeDate", n);
        // COALESCE is null only if every later date is null, so one flag column stands for all the
        // slots left out.
        columns << QStringLiteral("CASE WHEN COALESCE(%1) IS NULL THEN 0 ELSE 1 END")
                       .arg(later.join(QStringLiteral(", ")));
    }
    return columns.join(QStringLiteral(", "));
}

namespace {

// A row's columns as selectList puts them, read from any source of values.
template <typename Value> RosterRow readRow(const Value &value, int count, bool *more)
{
    RosterRow record;
    record.rowRef = value(0);
    record.userId = value(1).toString();
    // Taken whether or not slot 1 counts as filled, so the row's day does not depend on the swipes
    // list.
    record.swipeDate1 = value(2);
    constexpr int firstSlot = 2;
    // The filled slots counted first: one allocation a row.
    QVarLengthArray<QVariant, RosterRow::ShortSlots> dates;
    qsizetype filled = 0;
    for (int n = 0; n < count; ++n) {
        dates.append(value(firstSlot + 3 * n));
        if (RosterSlot::isFilled(dates.last()))
            ++filled;
    }
    record.swipes.reserve(filled);
    for (int n = 0; n < count; ++n) {
        const int at = firstSlot + 3 * n;
        // The slot number is stored because list positions close up: with only slots 1 and 3
        // filled, the second entry still carries slot 3.
        if (RosterSlot::isFilled(dates.at(n)))
            record.swipes.append({std::move(dates[n]), value(at + 1), value(at + 2), n + 1});
    }
    // With 8 slots, the swipes take columns 2 to 25, Analysed is 26, State 27 and the flag for
    // later slots 28.
    const int tail = firstSlot + 3 * count;
    record.analysed = value(tail);
    record.state = value(tail + 1);
    // The count is tested first because a full read selects no flag column.
    if (more)
        *more = count < RosterSlot::Count && value(tail + 2).toInt() != 0;
    return record;
}

} // namespace

RosterRow RosterRow::read(const QSqlQuery &query, int count, bool *more)
{
    return readRow([&query](int column) { return query.value(column); }, count, more);
}

void RosterRow::forEach(db::Connection &c, const QString &tail, const QVariantList &params,
                        const std::function<void(RosterRow &&)> &take)
{
    const db::Backend backend = c.backend();
    // The tail is joined on after arg() has run, so a percent sign in it is not taken for a place
    // marker.
    const QString sql =
        QStringLiteral("SELECT %1 FROM tblRoster ").arg(selectList(backend, ShortSlots)) + tail;
    const auto handOn = [&](RosterRow &&row, bool more) {
        if (more) {
            // The few longer days are read again whole, beside the rows
            // still being read.
            QSqlQuery whole = c.query(QStringLiteral("SELECT %1 FROM tblRoster WHERE %2 = ?")
                                          .arg(selectList(backend), rowRefColumn(backend)),
                                      {row.rowRef});
            // If the row can no longer be found by its reference, the short reading is handed on
            // as it is.
            if (whole.next())
                row = read(whole);
        }
        take(std::move(row));
    };
    // A grid or a rebuild reads many rows: on SQLite straight from the
    // engine, which spares a copy of every column.
    db::SqliteStatement rows;
    // Either step may decline, and both come before the first row is read, so the fallback below
    // never hands a row over twice.
    if (rows.prepare(c, sql) && rows.bind(params)) {
        while (rows.next()) {
            bool more = false;
            RosterRow row = readRow(rows, ShortSlots, &more);
            handOn(std::move(row), more);
        }
        return;
    }
    QSqlQuery q = c.query(sql, params);
    while (q.next()) {
        bool more = false;
        RosterRow row = read(q, ShortSlots, &more);
        handOn(std::move(row), more);
    }
}

QList<RosterRow> RosterRow::select(db::Connection &c, const QString &tail,
                                   const QVariantList &params)
{
    QList<RosterRow> rows;
    forEach(c, tail, params, [&rows](RosterRow &&row) { rows.append(std::move(row)); });
    return rows;
}

} // namespace qelm
