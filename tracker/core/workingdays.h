#pragma once

#include <QList>

#include <limits>

namespace qelm {

class AbsencePeriod;
class ContractPeriods;
struct ContractPeriod;

// Which days a staff member's absences, of every kind together, take from
// the member's working week, and which absence takes each: the one rule for
// the hours holidays use (HolidayHours, the days holidays take) and for the
// sick days the payroll takes pay back for (the days a sickness takes). A working day is a day a
// contract period covers (ContractPeriods::on: where two overlap, the one
// that began later) that is Monday to Friday, Saturday too at six shifts a
// week and Sunday at seven (the contract's whole shifts). In a calendar week
// (Monday to Sunday) no more such days are taken than those shifts, over all
// the absences together, the week's earlier days first, and a day two
// absences cover is taken once, by the one that comes first in
// AbsencePeriod's order (takesBefore): a three-shift member away Monday to
// Tuesday and Thursday to Friday, booked as two absences or as four single
// days, loses Monday, Tuesday and Thursday, as away Monday to Friday in one.
// A day no contract covers, or one whose contract has no shifts, is no
// working day; the holiday figures and the payroll pass the periods as
// ContractPeriods::forAbsences counts them, so neither is a day whose
// contract gives no daily hours. Sick from Friday 09:00 to Monday 09:00 takes Friday alone
// from a five-shift week, Friday and Saturday from a six-shift one and the
// three days from a seven-shift one.
class WorkingDays
{
public:
    struct Day
    {
        qint64 day = 0;
        const ContractPeriod *contract = nullptr;
        // The absence (its place in the list) the day is taken by: of those
        // covering it the first in AbsencePeriod::takesBefore's order (the
        // earlier start day and time, then the later end, then the lower
        // AbsenceID), whatever order they are listed in.
        qsizetype absence = 0;
    };

    // The working days the absences take that fall in from..to (day
    // numbers), in order; their days before from in from's week still fill
    // that week, so a week is counted alike whichever period reads it.
    static QList<Day> of(const QList<AbsencePeriod> &absences, const ContractPeriods &contracts,
                         qint64 from = std::numeric_limits<qint64>::min(),
                         qint64 to = std::numeric_limits<qint64>::max());
    // The same of one absence alone.
    static QList<Day> of(const AbsencePeriod &absence, const ContractPeriods &contracts,
                         qint64 from = std::numeric_limits<qint64>::min(),
                         qint64 to = std::numeric_limits<qint64>::max());

    // The Monday (a day number) of the week that holds the day.
    static qint64 mondayOf(qint64 day);

    // Whether a weekday (1 Monday to 7 Sunday) is one a week of that many
    // whole shifts works.
    static bool worksOn(int weekday, int weeklyShifts);
};

} // namespace qelm
