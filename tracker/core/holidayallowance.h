#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

class ContractPeriods;

// A staff member's holiday allowance for one holiday year, in whole hours:
// the one rule for tblHolidayStats, the time sheet and the staff detail
// report. Each contract period accrues its own HolidayAllowance (a year's
// holiday in hours; the tracker record's where the period's row holds none)
// over the days of the year it holds, a day belonging to the period that
// judges it (ContractPeriods::on: where two overlap, the one that began
// later), and the year's hours are the sum, rounded once to whole hours
// (halves to even). 160 a year to 31 May and 80 from 1 June accrue
// 160 x 151/365 + 80 x 214/365 = 113; two periods of 160 a year at
// different daily hours 160; a year no period covers nothing.
class HolidayAllowance
{
public:
    // A holiday year: its first day and the next year's first day (day
    // numbers), and the calendar year it begins in.
    struct Year
    {
        qint64 first = 0;
        qint64 next = 0;
        int startYear = 0;
        int startMonth = 1;
    };
    // The holiday year that holds the day, for a HolidayStart setting of day
    // and month ("01/04", "01\04"); a day the month lacks is its last day.
    // Raises 13 from source for a text that names no day and month.
    static Year yearHolding(const QString &holidayStart, qint64 day, const QString &source);

    // Nothing when a period that holds no allowance of its own has days in
    // the year and the tracker record's allowance is empty too.
    static std::optional<qint64> ofYear(const ContractPeriods &contracts,
                                        const QVariant &recordAllowance, const Year &year);
    // The member's contract periods and tracker record read for the year.
    static std::optional<qint64> ofMember(db::Connection &connection, const QString &userId,
                                          const Year &year);

    // Hours as days of hoursPerDay, as the time sheet and the staff detail
    // report print them: to two places, halves to even, without trailing
    // zeros ("26.67" for 160 hours at 6, "20" for 160 at 8).
    static QString daysText(double hours, double hoursPerDay);

    // A row's allowance: Null or blank text holds none.
    static bool holdsAllowance(const QVariant &value);
};

} // namespace qelm
