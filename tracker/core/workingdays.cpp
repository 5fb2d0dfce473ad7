#include "workingdays.h"

#include "absenceperiod.h"
#include "contractperiods.h"

#include "platform/toolbox/datefunctions.h"

#include <QDate>

#include <algorithm>

namespace qelm {

bool WorkingDays::worksOn(int weekday, int weeklyShifts)
{
    // Friday is the last day of five shifts or fewer, Saturday of six and
    // Sunday of seven or more.
    return weeklyShifts > 0 && weekday <= std::clamp(weeklyShifts, 5, 7);
}

QList<WorkingDays::Day> WorkingDays::of(const AbsencePeriod &absence,
                                        const ContractPeriods &contracts, qint64 from, qint64 to)
{
    QList<Day> days;
    const qint64 last = std::min(absence.lastDay(), to);
    if (absence.firstDay() > last)
        return days;
    const QDate zero = DateFunctions::dayZero();
    // The days before the Monday of from's week fill no week that matters.
    qint64 day = absence.firstDay();
    if (from > day) {
        const qint64 monday = from - (zero.addDays(from).dayOfWeek() - 1);
        day = std::max(day, monday);
    }
    int inWeek = 0;
    for (; day <= last; ++day) {
        const int weekday = zero.addDays(day).dayOfWeek();
        if (weekday == 1)
            inWeek = 0;
        const ContractPeriod *contract = contracts.on(day);
        if (!contract)
            continue;
        const QVariant &weekly = contract->weeklyShifts;
        const int shifts = weekly.isNull() || weekly.toString().trimmed().isEmpty()
                               ? 0
                               : int(ContractPeriod::wholeShifts(weekly));
        if (!worksOn(weekday, shifts) || inWeek >= shifts)
            continue;
        ++inWeek;
        if (day >= from)
            days.append({day, contract});
    }
    return days;
}

} // namespace qelm
