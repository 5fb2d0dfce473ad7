#pragma once

#include "absenceperiod.h"

#include <QList>

#include <limits>

namespace qelm {

class ContractPeriods;

// A staff member's absences of every kind (tblAbsences rows not removed),
// each marked whether it is a holiday (AbsentCode 2), for the holiday
// figures: the holidays use hours, and every absence takes its days of the
// week's shifts.
struct MemberAbsences
{
    QList<AbsencePeriod> periods;
    QList<bool> holiday;
    void append(const AbsencePeriod &period, bool isHoliday)
    {
        periods.append(period);
        holiday.append(isHoliday);
    }
};

// The hours a staff member's holiday absences (tblAbsences rows) use of the
// member's allowance, the one rule for tblHolidayStats, the time sheet and
// the staff detail report: each working day the holidays take together
// (WorkingDays: no more days a week than the week's shifts, however the
// days were booked) at the daily hours (weekly hours over weekly shifts) of
// the contract covering that day; a day only single-day holidays take, the
// clock time they cover together from their start times to their end times
// (a whole day, at its daily hours, where one of them has a start or end
// time that cannot be read).
// A Monday-to-Friday holiday of a 40-hour, 5-shift member uses 40 hours,
// not the 104 hours from Monday morning to Friday evening, and so do five
// single days; a holiday across a change from 40 to 20 hours a week uses
// 8 hours a day before it and 4 after; a day no contract covers uses
// nothing, as it accrues nothing (HolidayAllowance). The hours are exact:
// whoever prints them rounds them once.
//
// The week's shifts are taken by all of the member's absences together, a
// holiday's days among them: a three-shift member sick on Monday and
// Tuesday and on holiday from Wednesday to Friday uses Wednesday alone, as
// the sickness took two of the week's three days.
class HolidayHours
{
public:
    // The hours the absences marked holiday (holiday[i] for absences[i])
    // use of their days from first to last, the other absences taking their
    // days of each week's shifts as the holidays do.
    static double used(const MemberAbsences &absences, const ContractPeriods &contracts,
                       qint64 first = std::numeric_limits<qint64>::min(),
                       qint64 last = std::numeric_limits<qint64>::max());
    // The same where every absence is a holiday.
    static double used(const QList<AbsencePeriod> &holidays, const ContractPeriods &contracts,
                       qint64 first = std::numeric_limits<qint64>::min(),
                       qint64 last = std::numeric_limits<qint64>::max());
    static double used(const AbsencePeriod &holiday, const ContractPeriods &contracts,
                       qint64 first = std::numeric_limits<qint64>::min(),
                       qint64 last = std::numeric_limits<qint64>::max());
};

} // namespace qelm
