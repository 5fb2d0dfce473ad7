#include "holidayhours.h"

#include "absenceperiod.h"

#include "platform/toolbox/datefunctions.h"

#include <QDate>

#include <algorithm>

namespace qelm {

namespace {

int weekdayOf(qint64 day)
{
    return DateFunctions::dayZero().addDays(day).dayOfWeek();
}

// Whether the day is a working day of its week, counting the days taken so
// far in that week (from its Monday, or from the first day counted): Monday
// to Friday, Saturday too at six shifts a week and Sunday at seven, and in
// each calendar week (Monday to Sunday) no more than the member's shifts a
// week.
bool workingDay(qint64 day, int weeklyShifts, int &inWeek)
{
    const int weekday = weekdayOf(day);
    const int lastWorkday = std::clamp(weeklyShifts, 5, 7); // 5 Friday, 6 Saturday, 7 Sunday
    if (weeklyShifts <= 0 || weekday > lastWorkday || inWeek >= weeklyShifts)
        return false;
    ++inWeek;
    return true;
}

} // namespace

double HolidayHours::used(const AbsencePeriod &absence, const ContractOn &contractOn,
                          const std::optional<DailyContract> &fallback, qint64 first, qint64 last)
{
    if (absence.singleDay())
        return absence.firstDay() >= first && absence.firstDay() <= last
                   ? absence.singleDayMinutes() / 60.0
                   : 0;
    // Days before the window still fill their week's shifts.
    double hours = 0;
    int inWeek = 0;
    for (qint64 day = absence.firstDay(); day <= std::min(absence.lastDay(), last); ++day) {
        if (weekdayOf(day) == 1)
            inWeek = 0;
        std::optional<DailyContract> contract = contractOn(day);
        if (!contract)
            contract = fallback;
        if (!contract)
            continue;
        if (workingDay(day, contract->weeklyShifts, inWeek) && day >= first)
            hours += contract->hoursPerDay;
    }
    return hours;
}

double HolidayHours::used(qint64 startDay, qint64 endDay, const QString &startTime,
                          const QString &endTime, double hoursPerDay, int weeklyShifts)
{
    const DailyContract contract{hoursPerDay, weeklyShifts};
    return used(
        AbsencePeriod(startDay, endDay, startTime, endTime),
        [](qint64) { return std::optional<DailyContract>(); }, contract);
}

} // namespace qelm
