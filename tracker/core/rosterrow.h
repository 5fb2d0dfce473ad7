#pragma once

#include "attendanceday.h"
#include "rosterslot.h"

#include "platform/core/connectionstring.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlQuery;

namespace qelm {

namespace db {
class Connection;
}

// One row of tblRoster as the attendance views read it: the staff member,
// every filled swipe slot (RosterSlot) in slot order, the day's analysis
// flag and the colour stored for the day. The table has no key of its own;
// rowRef names the row on its backend (rowid on SQLite, ctid on PostgreSQL)
// so that a change goes back to the very row that was read.
struct RosterRow
{
    // A slot is a swipe of the day: date, time, code and its slot number.
    using Slot = AttendanceDay::Swipe;

    QVariant rowRef;
    QString userId;
    QVariant swipeDate1;
    // The filled slots (RosterSlot) in slot order, each knowing its slot:
    // one emptied by hand before a later one hides nothing after it.
    QList<Slot> swipes;
    QVariant analysed;
    QVariant state;

    // Most days hold a few swipes: the rows of a grid or a rebuild are read
    // with this many slots, and the few longer ones again in full.
    static constexpr int ShortSlots = 8;

    // "rowid" or "ctid" (RosterSlot::rowRefColumn).
    static QString rowRefColumn(db::Backend backend);
    // The columns read, in the order read() expects them: the row's name,
    // UserID, the three columns of the first slots, Analysed, State and,
    // with fewer than all slots, whether a later slot holds anything.
    static QString selectList(db::Backend backend, int count = RosterSlot::Count);
    // The current row of a query over selectList(backend, slots); more tells
    // whether the row holds more slots than were read.
    static RosterRow read(const QSqlQuery &query, int count = RosterSlot::Count,
                          bool *more = nullptr);
    // The rows of "SELECT ... FROM tblRoster " + tail (a WHERE and ORDER BY
    // clause), in that order, each with all its slots.
    static QList<RosterRow> select(db::Connection &connection, const QString &tail,
                                   const QVariantList &params = {});
    // The same rows handed to take one by one as they are read, for a
    // caller that files them away itself instead of keeping the list.
    static void forEach(db::Connection &connection, const QString &tail, const QVariantList &params,
                        const std::function<void(RosterRow &&)> &take);
};

} // namespace qelm
