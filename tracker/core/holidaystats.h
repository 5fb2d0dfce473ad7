#pragma once

#include "holidayallowance.h"

#include <QDate>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// tblHolidayStats: one row per staff member with weekly shift rows, with
// the holiday hours accrued, taken and remaining in the holiday year that
// holds today, as HolidayAllowance counts them for the time sheet and the
// staff detail report too: each contract period's own allowance (else the
// tracker record's) over the days of the year it holds, rounded once, and of
// the member's holidays only their working days in that year.
class HolidayStats
{
public:
    // The holiday year that holds today, for a HolidayStart of day and
    // month: "01/04" on 16 December 2026 gives 1 April 2026 to 31 March 2027,
    // "20/12" gives 20 December 2025 to 19 December 2026. Raises 13 for a
    // text that is no day and month.
    static HolidayAllowance::Year holidayYear(const QString &holidayStart, const QDate &today);
    // HolidayStart of tblParameters' first row; "01/01" when Null.
    static QString holidayStart(db::Connection &connection);

    // Empties the table and fills it again for the year that holds today.
    // Stops at the first error (a shift row of a member without a tracker
    // record, no shifts or hours, a period without an allowance where the
    // tracker record's is empty too) with the rows inserted so far, and
    // raises it; the caller decides what stays.
    static void rebuild(db::Connection &connection, const QDate &today);
};

} // namespace qelm
