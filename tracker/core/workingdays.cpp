#include "workingdays.h"

#include "absenceperiod.h"
#include "contractperiods.h"

#include "platform/toolbox/datefunctions.h"

#include <QDate>

#include <algorithm>
#include <utility>
#include <vector>

namespace qelm {

bool WorkingDays::worksOn(int weekday, int weeklyShifts)
{
    // Friday is the last day of five shifts or fewer, Saturday of six and
    // Sunday of seven or more.
    return weeklyShifts > 0 && weekday <= std::clamp(weeklyShifts, 5, 7);
}

qint64 WorkingDays::mondayOf(qint64 day)
{
    return day - (DateFunctions::dayZero().addDays(day).dayOfWeek() - 1);
}

QList<WorkingDays::Day> WorkingDays::of(const AbsencePeriod &absence,
                                        const ContractPeriods &contracts, qint64 from, qint64 to)
{
    return of(QList<AbsencePeriod>{absence}, contracts, from, to);
}

QList<WorkingDays::Day> WorkingDays::of(const QList<AbsencePeriod> &absences,
                                        const ContractPeriods &contracts, qint64 from, qint64 to)
{
    QList<Day> days;
    if (contracts.isEmpty() || from > to)
        return days;
    // Days no contract covers take nothing, and days before the Monday of
    // from's week fill no week that matters.
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (const ContractPeriod &contract : contracts.periods()) {
        first = std::min(first, contract.start);
        last = std::max(last, contract.end);
    }
    if (from != std::numeric_limits<qint64>::min())
        first = std::max(first, mondayOf(from));
    last = std::min(last, to);

    // Every covered day with the absence that takes it, earliest day first.
    std::vector<std::pair<qint64, qsizetype>> covered;
    for (qsizetype i = 0; i < absences.size(); ++i) {
        const AbsencePeriod &a = absences.at(i);
        for (qint64 day = std::max(first, a.firstDay()); day <= std::min(last, a.lastDay()); ++day)
            covered.emplace_back(day, i);
    }
    const auto takesBefore = [&](const std::pair<qint64, qsizetype> &x,
                                 const std::pair<qint64, qsizetype> &y) {
        if (x.first != y.first)
            return x.first < y.first;
        // The one order of AbsencePeriod, never the list's: readers get
        // their rows in whatever order the database keeps them.
        const AbsencePeriod &a = absences.at(x.second);
        const AbsencePeriod &b = absences.at(y.second);
        if (a.takesBefore(b) != b.takesBefore(a))
            return a.takesBefore(b);
        return x.second < y.second;
    };
    std::sort(covered.begin(), covered.end(), takesBefore);

    qint64 week = std::numeric_limits<qint64>::min();
    int inWeek = 0;
    qint64 previous = std::numeric_limits<qint64>::min();
    for (const auto &[day, absence] : covered) {
        if (day == previous)
            continue;
        previous = day;
        if (mondayOf(day) != week) {
            week = mondayOf(day);
            inWeek = 0;
        }
        const ContractPeriod *contract = contracts.on(day);
        if (!contract)
            continue;
        const QVariant &weekly = contract->weeklyShifts;
        const int shifts = weekly.isNull() || weekly.toString().trimmed().isEmpty()
                               ? 0
                               : int(ContractPeriod::wholeShifts(weekly));
        const int weekday = int(day - week) + 1;
        if (!worksOn(weekday, shifts) || inWeek >= shifts)
            continue;
        ++inWeek;
        if (day >= from)
            days.append({day, contract, absence});
    }
    return days;
}

} // namespace qelm
