#pragma once

#include <QDate>

namespace qelm {

namespace db {
class Connection;
}

// The two rebuilds the tracker runs at every start, holiday statistics first,
// each in one transaction. Each redoes only what the change log says changed
// since the last start, and everything when the log cannot be trusted (the
// first start, a schema change, a failed earlier rebuild).
class StartupRebuilds
{
public:
    enum class Done { Nothing, Changed, Whole };

    // Never raises: a failure ends the rebuild with the rows made so far and
    // is written to the program log.
    static Done holidayStats(db::Connection &connection, const QDate &today);
    // An error keeps the weeks finished before the failing roster row,
    // marks the summary for a whole rebuild at the next start, and is raised.
    static Done rosterSummary(db::Connection &connection);
};

namespace modGeneral {

// On the shared connection; nothing while it is closed.
void RebuildHolidayStats();
// On the shared connection; errors reach the caller (3709 while closed).
void RebuildRosterSummary();

} // namespace modGeneral

} // namespace qelm
