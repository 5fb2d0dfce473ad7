#include "holidayhours.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "workingdays.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace qelm {

namespace {

// The clock seconds the single-day holidays on the day cover together: two
// holidays of 09:00 to 12:00 and 11:00 to 13:00 cover four hours.
qint64 clockSecondsOn(const QList<AbsencePeriod> &absences, const QList<bool> &holiday,
                      qint64 day)
{
    std::vector<std::pair<int, int>> spans;
    for (qsizetype i = 0; i < absences.size(); ++i) {
        const AbsencePeriod &h = absences.at(i);
        if (!holiday.at(i) || !h.singleDay() || h.firstDay() != day
            || h.singleDayMinutes() <= 0)
            continue;
        spans.emplace_back(h.startTime().msecsSinceStartOfDay() / 1000,
                           h.endTime().msecsSinceStartOfDay() / 1000);
    }
    std::sort(spans.begin(), spans.end());
    qint64 seconds = 0;
    int reached = 0;
    for (const auto &[begin, end] : spans) {
        const int from = std::max(begin, reached);
        if (end > from)
            seconds += end - from;
        reached = std::max(reached, end);
    }
    return seconds;
}

// A single day on the day whose start or end time cannot be read: the day
// is used whole, at its contract's daily hours, as a run's day is.
bool wholeSingleDayOn(const QList<AbsencePeriod> &absences, const QList<bool> &holiday,
                      qint64 day)
{
    for (qsizetype i = 0; i < absences.size(); ++i) {
        const AbsencePeriod &h = absences.at(i);
        if (holiday.at(i) && h.singleDay() && h.firstDay() == day && !h.hasClockTimes())
            return true;
    }
    return false;
}

} // namespace

double HolidayHours::used(const AbsencePeriod &holiday, const ContractPeriods &contracts,
                          qint64 first, qint64 last)
{
    return used(QList<AbsencePeriod>{holiday}, contracts, first, last);
}

double HolidayHours::used(const QList<AbsencePeriod> &holidays, const ContractPeriods &contracts,
                          qint64 first, qint64 last)
{
    return used(MemberAbsences{holidays, QList<bool>(holidays.size(), true)}, contracts, first,
                last);
}

double HolidayHours::used(const MemberAbsences &member, const ContractPeriods &contracts,
                          qint64 first, qint64 last)
{
    const QList<AbsencePeriod> &absences = member.periods;
    const QList<bool> &holiday = member.holiday;
    Q_ASSERT(absences.size() == holiday.size());
    // Whole days counted per contract and multiplied out once, and clock
    // time in whole minutes, so the sum is exact wherever it can be: five
    // days of 37.5 hours over 5 shifts are 37.5, not a sum of 7.5s.
    QHash<const ContractPeriod *, qint64> wholeDays;
    QList<const ContractPeriod *> order;
    qint64 minutes = 0;
    for (const WorkingDays::Day &day : WorkingDays::of(absences, contracts, first, last)) {
        // A day another kind of absence takes is no holiday's.
        if (!holiday.at(day.absence))
            continue;
        if (absences.at(day.absence).singleDay()
            && !wholeSingleDayOn(absences, holiday, day.day)) {
            minutes += clockSecondsOn(absences, holiday, day.day) / 60;
            continue;
        }
        if (!wholeDays.contains(day.contract))
            order.append(day.contract);
        ++wholeDays[day.contract];
    }
    double hours = double(minutes) / 60.0;
    for (const ContractPeriod *contract : std::as_const(order)) {
        if (const std::optional<double> daily = contract->hoursPerDay())
            hours += double(wholeDays.value(contract)) * *daily;
    }
    return hours;
}

} // namespace qelm
