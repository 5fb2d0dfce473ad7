#pragma once

#include <QList>

#include <limits>

namespace qelm {

class AbsencePeriod;
class ContractPeriods;
struct ContractPeriod;

// Which days an absence takes from a staff member's working week: the one
// rule for the hours a holiday uses (HolidayHours) and for the sick days the
// payroll takes pay back for. A working day is a day a contract period
// covers (ContractPeriods::on: where two overlap, the one that began later)
// that is Monday to Friday, Saturday too at six shifts a week and Sunday at
// seven (the contract's whole shifts), and no more such days in a calendar
// week (Monday to Sunday) than those shifts, counted from the week's Monday
// or from the absence's first day. A day no contract covers, or one whose
// contract has no shifts, is no working day. Sick from Friday 09:00 to
// Monday 09:00 takes Friday alone from a five-shift week, Friday and
// Saturday from a six-shift one and the three days from a seven-shift one;
// a holiday from Monday to Friday of a three-shift member takes Monday to
// Wednesday.
class WorkingDays
{
public:
    struct Day
    {
        qint64 day = 0;
        const ContractPeriod *contract = nullptr;
    };

    // The working days of the absence that fall in from..to (day numbers),
    // in order; the absence's days before from still fill their week.
    static QList<Day> of(const AbsencePeriod &absence, const ContractPeriods &contracts,
                         qint64 from = std::numeric_limits<qint64>::min(),
                         qint64 to = std::numeric_limits<qint64>::max());

    // Whether a weekday (1 Monday to 7 Sunday) is one a week of that many
    // whole shifts works.
    static bool worksOn(int weekday, int weeklyShifts);
};

} // namespace qelm
