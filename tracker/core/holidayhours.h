#pragma once

#include <limits>

namespace qelm {

class AbsencePeriod;
class ContractPeriods;

// The hours one holiday absence (a tblAbsences row) uses of a staff
// member's allowance, the one rule for tblHolidayStats, the time sheet and
// the staff detail report: each working day it covers (WorkingDays) at the
// daily hours (weekly hours over weekly shifts) of the contract covering
// that day, and a single day its clock time from its start time to its end
// time when it is a working day. A Monday-to-Friday holiday of a 40-hour,
// 5-shift member uses 40 hours, not the 104 hours from Monday morning to
// Friday evening; a holiday across a change from 40 to 20 hours a week uses
// 8 hours a day before it and 4 after; a day no contract covers uses
// nothing, as it accrues nothing (HolidayAllowance).
class HolidayHours
{
public:
    // The hours of the absence's days from first to last.
    static double used(const AbsencePeriod &absence, const ContractPeriods &contracts,
                       qint64 first = std::numeric_limits<qint64>::min(),
                       qint64 last = std::numeric_limits<qint64>::max());
};

} // namespace qelm
