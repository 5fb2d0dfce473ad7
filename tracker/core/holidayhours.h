#pragma once

#include <QString>

namespace qelm {

// The hours one holiday absence (a tblAbsences row) uses, the one rule for
// the time sheet's "Holiday Used" and for tblHolidayStats: within one day,
// the clock time from its start time to its end time; over several days,
// each working day of it at the member's daily hours (weekly hours over
// weekly shifts), so a Monday-to-Friday holiday of a 40-hour, 5-shift member
// uses 40 hours, not the 104 hours from Monday morning to Friday evening.
// The last day is taken when the absence ends later in the day than it
// began (09:00 to 17:00); a run that ends at its starting time (09:00 to
// 09:00, as the absence editor writes n days) ends as that day begins.
class HolidayHours
{
public:
    // The working days from startDay to endDay (day numbers, both counted):
    // Monday to Friday, Saturday too at six shifts a week and Sunday at
    // seven, and in each calendar week (Monday to Sunday) no more than the
    // member's shifts a week.
    static int workingDays(qint64 startDay, qint64 endDay, int weeklyShifts);
    // Times are "hh:mm:ss" (or "hh:mm"); an unreadable time counts no minutes.
    static double used(qint64 startDay, qint64 endDay, const QString &startTime,
                       const QString &endTime, double hoursPerDay, int weeklyShifts);
};

} // namespace qelm
