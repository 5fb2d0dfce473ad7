#pragma once

#include "holidayallowance.h"

#include <QDate>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// tblHolidayStats: one row per staff member with a weekly shift row that
// gives daily hours, with the holiday hours accrued, taken and remaining in
// the holiday year that holds today, as HolidayAllowance counts them for the time sheet and the
// staff detail report too: each contract period's own allowance (else the
// tracker record's) over the days of the year it holds, rounded once, and of
// the member's holidays only their working days in that year.
class HolidayStats
{
public:
    // The holiday year that holds today, for a HolidayStart of day and
    // month: "01/04" on 16 December 2026 gives 1 April 2026 to 31 March 2027,
    // "20/12" gives 20 December 2025 to 19 December 2026. A blank text, or
    // one that is no day and month, is 1 January (HolidayStart).
    static HolidayAllowance::Year holidayYear(const QString &holidayStart, const QDate &today);
    // HolidayStart of tblParameters' first row; "01/01" when Null.
    static QString holidayStart(db::Connection &connection);

    // Empties the table and fills it again for the year that holds today.
    // A member the figures cannot be counted for (weekly shifts but no
    // tracker record, a contract without an allowance where the tracker
    // record's is empty too, no contract that gives daily hours) gets no
    // row, and a contract without weekly shifts or hours accrues and uses
    // nothing; each is named in the program log, and no other member's row
    // changes. Raises only what the database raises, with the rows inserted
    // so far; the caller decides what stays.
    static void rebuild(db::Connection &connection, const QDate &today);
};

} // namespace qelm
