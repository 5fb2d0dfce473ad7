#pragma once

#include <QString>

#include <functional>
#include <limits>
#include <optional>

namespace qelm {

class AbsencePeriod;

// The hours one holiday absence (a tblAbsences row) uses, the one rule for
// the time sheet's "Holiday Used" and for tblHolidayStats: within one day,
// the clock time from its start time to its end time; over several days,
// each working day it covers (AbsencePeriod) at the daily hours (weekly hours
// over weekly shifts) of the contract covering that day, so a
// Monday-to-Friday holiday of a 40-hour, 5-shift member uses 40 hours, not
// the 104 hours from Monday morning to Friday evening, and a holiday across
// a change from 40 to 20 hours a week uses 8 hours a day before it and 4
// after.
class HolidayHours
{
public:
    struct DailyContract
    {
        double hoursPerDay = 0;
        int weeklyShifts = 5;
    };
    // The contract of a day; nothing where none covers it.
    using ContractOn = std::function<std::optional<DailyContract>(qint64 day)>;

    // The hours of the absence's days from first to last; a day no contract
    // covers counts at the fallback's hours, or not at all without one.
    static double used(const AbsencePeriod &absence, const ContractOn &contractOn,
                       const std::optional<DailyContract> &fallback,
                       qint64 first = std::numeric_limits<qint64>::min(),
                       qint64 last = std::numeric_limits<qint64>::max());
    // One contract for every day. Times are "hh:mm:ss" (or "hh:mm"); an
    // unreadable time counts no minutes.
    static double used(qint64 startDay, qint64 endDay, const QString &startTime,
                       const QString &endTime, double hoursPerDay, int weeklyShifts);
};

} // namespace qelm
