#pragma once

#include "staffdb/staffbookkeeping.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// What lets the start-up rebuilds redo only what changed since the last
// start: a log of changes that triggers in the database keep (whoever writes:
// this program, the swipe monitor, an import or a user's SQL), the state of
// the last rebuilds, the summary weeks' own swipe pairs, and the indexes the
// rebuilds read by. Everything lives in the staff database itself, so a
// backup, a restore or another machine sees the same; what it is made of is
// the staff library's (StaffBookkeeping), which the database maker makes:
// its tables and kinds of change are described there.
class RebuildLog
{
public:
    enum Kind {
        // A member's roster day, or a roster row without a day.
        RosterDay = StaffBookkeeping::RebuildRosterDay,
        SummaryShifts = StaffBookkeeping::RebuildSummaryShifts,
        // Weekly shifts, tracker records, absences or parameters.
        HolidayInput = StaffBookkeeping::RebuildHolidayInput
    };
    static constexpr int Version = StaffBookkeeping::RebuildLogVersion;

    explicit RebuildLog(db::Connection &connection);

    // Must run inside the caller's transaction, before anything is read:
    // keeps other writers' changes out of the log until the transaction
    // ends, then makes whatever is missing. False when anything was missing
    // or of another version, so the log cannot be trusted and both rebuilds
    // must run whole.
    bool prepare();

    struct Changes
    {
        // Roster days by member (as logged) and day number; a day of Monday
        // to Friday stands for every such day of its week.
        QList<QPair<QString, qint32>> days;
        // A roster row without a day changed.
        bool dayless = false;
        QSet<QString> shiftMembers;
        bool holidayInputs = false;
    };
    Changes changes();
    // Whether the log holds any change of that kind, without reading the
    // roster's days (a few rows a member and week).
    bool has(Kind kind);
    // Empties the log of those kinds (RosterDay: the roster rows without a
    // day too).
    void clear(const QList<Kind> &kinds);

    QString value(const QString &item);
    void setValue(const QString &item, const QString &value);

private:
    db::Connection &m_connection;
};

} // namespace qelm
