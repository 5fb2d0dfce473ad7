#pragma once

#include "platform/connectionstring.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace qelm {

// One row of tblRoster as the attendance views read it: the staff member,
// the swipe slots up to the first one without a date, the day's analysis
// flag and the colour stored for the day. The table has no key of its own;
// rowRef names the row on its backend (rowid on SQLite, ctid on PostgreSQL)
// so that a change goes back to the very row that was read.
struct RosterRow
{
    static constexpr int SlotCount = 50;

    struct Slot
    {
        QVariant date; // day number
        QVariant time; // "hh:mm:ss"
        QVariant code; // 1 in, 2 out, or a swipe status code
    };

    QVariant rowRef;
    QString userId;
    QVariant swipeDate1;
    // Slot k (from 1) is swipes[k - 1]; a slot counts while its SwipeDate is
    // neither Null nor empty text, so a gap ends the list.
    QList<Slot> swipes;
    QVariant analysed;
    QVariant state;

    // "rowid" or "ctid".
    static QString rowRefColumn(db::Backend backend);
    // The columns read, in the order read() expects them: the row's name,
    // UserID, SwipeDate1, the three columns of each slot, Analysed, State.
    static QString selectList(db::Backend backend);
    // The current row of a query over selectList().
    static RosterRow read(const QSqlQuery &query);

    // The slot columns come from this fixed list only: "SwipeDate7" and the
    // like, for n from 1 to 50.
    static QString slotColumn(const char *kind, int slot);
    // Whether a SwipeDate value marks a filled slot.
    static bool isFilled(const QVariant &date);
};

} // namespace qelm
