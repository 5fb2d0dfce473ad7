#include "holidayhours.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "workingdays.h"

namespace qelm {

double HolidayHours::used(const AbsencePeriod &absence, const ContractPeriods &contracts,
                          qint64 first, qint64 last)
{
    const QList<WorkingDays::Day> days = WorkingDays::of(absence, contracts, first, last);
    if (absence.singleDay())
        return days.isEmpty() ? 0 : absence.singleDayMinutes() / 60.0;
    double hours = 0;
    for (const WorkingDays::Day &day : days)
        hours += day.contract->hoursPerDay().value_or(0);
    return hours;
}

} // namespace qelm
