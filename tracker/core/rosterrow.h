#pragma once

#include "attendanceday.h"

#include "platform/core/connectionstring.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace qelm {

namespace db {
class Connection;
}

// One row of tblRoster as the attendance views read it: the staff member,
// the swipe slots up to the first one without a date, the day's analysis
// flag and the colour stored for the day. The table has no key of its own;
// rowRef names the row on its backend (rowid on SQLite, ctid on PostgreSQL)
// so that a change goes back to the very row that was read.
struct RosterRow
{
    static constexpr int SlotCount = 50;

    // A slot is a swipe of the day: date, time and code.
    using Slot = AttendanceDay::Swipe;

    QVariant rowRef;
    QString userId;
    QVariant swipeDate1;
    // Slot k (from 1) is swipes[k - 1]; a slot counts while it is filled
    // (RosterSlot), so a gap ends the list.
    QList<Slot> swipes;
    QVariant analysed;
    QVariant state;

    // Most days hold a few swipes: the rows of a grid or a rebuild are read
    // with this many slots, and the few longer ones again in full.
    static constexpr int ShortSlots = 8;

    // "rowid" or "ctid".
    static QString rowRefColumn(db::Backend backend);
    // The columns read, in the order read() expects them: the row's name,
    // UserID, the three columns of the first slots, Analysed, State and,
    // with fewer than all slots, whether the next slot is filled.
    static QString selectList(db::Backend backend, int count = SlotCount);
    // The current row of a query over selectList(backend, slots); more tells
    // whether the row holds more slots than were read.
    static RosterRow read(const QSqlQuery &query, int count = SlotCount, bool *more = nullptr);
    // The rows of "SELECT ... FROM tblRoster " + tail (a WHERE and ORDER BY
    // clause), in that order, each with all its slots.
    static QList<RosterRow> select(db::Connection &connection, const QString &tail,
                                   const QVariantList &params = {});

    // The slot columns come from this fixed list only: "SwipeDate7" and the
    // like, for n from 1 to 50.
    static QString slotColumn(const char *kind, int slot);
};

} // namespace qelm
