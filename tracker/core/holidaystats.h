#pragma once

#include <QDate>
#include <QPair>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// tblHolidayStats: one row per staff member with weekly shift rows, with
// the holiday hours accrued, taken and remaining in the holiday year. The
// holiday year starts on HolidayStart in the current calendar year; a shift
// row counts unless it starts after and ends before that first day. The
// hours accrued are HolidayAllowance's for the year, the rule the time sheet
// and the staff detail report print: each contract period's own allowance
// (else the tracker record's) over the days of the year it holds, rounded
// once. An absence counts once, when it does not both start before and end
// after one of the member's periods, whatever year it lies in, and uses the
// hours HolidayHours gives it: each working day at the daily hours of the
// contract covering it, a day no contract covers at those of the first
// period it counted for.
class HolidayStats
{
public:
    // The first days of this holiday year and of the next (day numbers):
    // "01/04" in 2026 gives 1 April 2026 and 1 April 2027. Raises 13 for a
    // text that is no day and month.
    static QPair<qint32, qint32> holidayYear(const QString &holidayStart, int year);
    // HolidayStart of tblParameters' first row; "01/01" when Null.
    static QString holidayStart(db::Connection &connection);

    // Empties the table and fills it again for the year that begins on
    // holidayYear(holidayStart, today's year). Stops at the first error
    // (a shift row of a member without a tracker record, no shifts or hours,
    // a period without an allowance where the tracker record's is empty too)
    // with the rows inserted so far, and raises it; the caller decides what
    // stays.
    static void rebuild(db::Connection &connection, const QDate &today);
};

} // namespace qelm
