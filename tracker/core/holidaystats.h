#pragma once

#include <QDate>
#include <QPair>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// tblHolidayStats: one row per run of a staff member's weekly shift rows,
// with the holiday hours accrued, taken and remaining in the holiday year.
// The rules are kept exactly as reports have always read them: the holiday
// year starts on HolidayStart in the current calendar year; a shift row
// counts unless it starts after and ends before that first day; an absence
// counts for a shift row unless it both starts before the row's period and
// ends after it, whatever year it lies in, and uses the hours HolidayHours
// gives it at the row's daily hours; a member's available hours are those of
// their last shift row, their used hours the sum over all rows.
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
    // an empty allowance) with the rows inserted so far, and raises it; the
    // caller decides what stays.
    static void rebuild(db::Connection &connection, const QDate &today);
};

} // namespace qelm
