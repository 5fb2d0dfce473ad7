#pragma once

#include "holidayhours.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

class AbsencePeriod;
class ContractPeriods;

// A staff member's holiday figures for one holiday year, in hours:
// the one rule for tblHolidayStats, the time sheet and the staff detail
// report, which count the year that holds today (the time sheet the one that
// holds its last day).
//
// The allowance. Each contract period accrues its own HolidayAllowance (a year's
// holiday in hours; the tracker record's where the period's row holds none)
// over the days of the year it holds, a day belonging to the period that
// judges it (ContractPeriods::on: where two overlap, the one that began
// later), and the year's hours are the sum, rounded once to whole hours
// (halves to even). 160 a year to 31 May and 80 from 1 June accrue
// 160 x 151/365 + 80 x 214/365 = 113; two periods of 160 a year at
// different daily hours 160; a year no period covers nothing.
//
// The hours used: the hours of the working days the member's holidays take
// together that fall in the year (HolidayHours), wherever a holiday begins
// or ends, so a holiday across the year's start counts its days in each year
// and one of another year counts nothing; days of the year's first week
// before it still fill that week. The sum is exact and rounded once where it
// is shown: the table's whole hours (halves to even), the time sheet's and
// the staff detail report's two places. Five single days of 7.5 hours use
// 37.5 hours, 38 in the table. A day no contract covers is no working day:
// it accrues nothing and uses nothing.
class HolidayAllowance
{
public:
    struct Figures
    {
        qint64 allowance = 0;
        // The hours used in whole hours, as tblHolidayStats holds them.
        qint64 used = 0;
        // The hours used, exact, as the time sheet and the staff detail
        // report print them (hoursText).
        double usedHours = 0;
        qint64 remaining() const { return allowance - used; }
        double remainingHours() const { return double(allowance) - usedHours; }
    };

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
    // and month ("01/04", "01\04") as HolidayStart reads it (a blank one, or
    // one that is no day and month, is 1 January; source names the reader in
    // the log); a day the month lacks is its last day.
    static Year yearHolding(const QString &holidayStart, qint64 day, const QString &source);

    // Nothing when a period that holds no allowance of its own has days in
    // the year and the tracker record's allowance is empty too.
    static std::optional<qint64> ofYear(const ContractPeriods &contracts,
                                        const QVariant &recordAllowance, const Year &year);
    // The hours the holidays use of the year, exact. The contracts must hold
    // every period that covers a day from firstContractDay(year) to the
    // year's end, and the holidays every one with a day in that time.
    // Every absence of the member's takes its days of the week's shifts
    // (HolidayHours).
    static double usedInYear(const ContractPeriods &contracts, const MemberAbsences &absences,
                             const Year &year);
    // Allowance and use; nothing where ofYear gives nothing.
    static std::optional<Figures> figures(const ContractPeriods &contracts,
                                          const QVariant &recordAllowance,
                                          const MemberAbsences &absences, const Year &year);
    // The member's contract periods, tracker record and absences (tblAbsences
    // rows not removed; the holidays those of AbsentCode 2) read for the year, the periods as
    // ContractPeriods::forAbsences counts them: nothing without one that
    // gives daily hours.
    static std::optional<Figures> ofMember(db::Connection &connection, const QString &userId,
                                           const Year &year);
    // The first day whose contract and holidays the year's figures read: a
    // week before the year, for holidays whose days before its start fill
    // the week.
    static qint64 firstContractDay(const Year &year) { return year.first - 6; }

    // Hours as days of hoursPerDay, as the time sheet and the staff detail
    // report print them: to two places, halves to even, without trailing
    // zeros ("26.67" for 160 hours at 6, "20" for 160 at 8).
    static QString daysText(double hours, double hoursPerDay);
    // Hours as the time sheet and the staff detail report print them: to
    // two places, halves to even, without trailing zeros ("37.5", "112.5",
    // "16").
    static QString hoursText(double hours);

    // tblAbsences.AbsentCode of a holiday.
    static constexpr qint64 HolidayCode = 2;
    static bool isHoliday(const QVariant &absentCode);

    // A row's allowance: Null or blank text holds none.
    static bool holdsAllowance(const QVariant &value);
};

} // namespace qelm
