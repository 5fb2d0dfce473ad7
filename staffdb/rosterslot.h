#pragma once

#include "platform/core/connectionstring.h"

#include <QString>
#include <QVariant>

namespace qelm {

// The swipe slots of a tblRoster row, defined once for every reader and
// writer: how many a row has, their column names, and when one holds a
// swipe. A slot is filled when its SwipeDate is neither Null nor text of
// blanks alone (spaces, tabs, line ends); a blank that an older program or a
// hand edit left in a slot is an empty slot, in C++ and in the writers' SQL
// alike, so the recorder never stores a swipe behind a slot that the views
// read as empty.
class RosterSlot
{
public:
    // A row holds at most this many swipes: SwipeDate1 to SwipeDate50.
    static constexpr int Count = 50;

    // "SwipeDate7" and the like, for kind "SwipeDate", "SwipeTime" or
    // "SwipeCode" and a slot from 1 to Count: the only slot names put into SQL.
    static QString column(const char *kind, int slot);

    static bool isFilled(const QVariant &date);
    // The same rule as an SQL condition on a SwipeDate column of the backend,
    // true or false (never Null) for every value.
    static QString filledSql(db::Backend backend, const QString &dateColumn);
    static QString emptySql(db::Backend backend, const QString &dateColumn);
    // The column that names a tblRoster row, which has no key of its own:
    // "rowid" on SQLite, "ctid" on PostgreSQL.
    static QString rowRefColumn(db::Backend backend);

private:
    static QString trimmedSql(db::Backend backend, const QString &dateColumn);
};

} // namespace qelm
