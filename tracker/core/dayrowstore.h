#pragma once

#include "rosterrow.h"

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// A staff member's tblRoster row of one day, read and changed by the day
// view: the swipe codes a classified pause writes and the colour of the state
// the user ticks. Each change names the row that was read; PostgreSQL renames
// a row when it changes, so the record takes its new name along.
class DayRowStore
{
public:
    explicit DayRowStore(db::Connection &connection);

    // The member's first row of the day; nothing when there is none.
    std::optional<RosterRow> find(const QString &userId, qint32 day);
    // The row's day as counted, with the member's rows of the days either
    // side (a night shift crossing midnight is one, on the day it began),
    // and the next day's row that the night's end sits in.
    struct Counted
    {
        AttendanceDay day;
        std::optional<RosterRow> next;
    };
    Counted counted(const RosterRow &record, qint32 day);
    // The code goes into the slots of a pause's two swipes, each in its own
    // row (the day's, or the next day's for a swipe that ends a night), and
    // each row changed is marked Analysed True, in one statement a row.
    // Raises when a row is gone.
    void savePause(RosterRow &record, std::optional<RosterRow> &next,
                   const AttendanceDay::Swipe &first, const AttendanceDay::Swipe &second,
                   qint32 code);
    // State becomes the colour. Raises when the row is gone.
    void saveState(RosterRow &record, qint32 colour);

private:
    void update(RosterRow &record, const QString &assignments, QVariantList params);

    db::Connection &m_connection;
};

} // namespace qelm
