#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// One contract period of a staff member: a tblWeeklyShifts row that has not
// been removed (ShiftDeleted 0 or empty), from StartDate to EndDate (day
// numbers, both included).
struct ContractPeriod
{
    qint64 start = 0;
    qint64 end = 0;
    QVariant weeklyHours;
    QVariant weeklyShifts;
    QVariant annualSalary;
    QVariant hourlyRate;
    // A year's holiday in hours, as the period's row holds it; Null or blank
    // where the row holds none (HolidayAllowance reads the tracker record's
    // then).
    QVariant holidayAllowance;

    bool covers(qint64 day) const { return start <= day && day <= end; }
    // WeeklyHours (WeeklyHoursValue: a decimal of two places, 37.5) over the
    // whole shifts a week; nothing when either is empty (Null, or a text
    // that is no number, an empty one too) or there are no shifts. Never an
    // error. 37.5 hours over 5 shifts are 7.5 hours a day in every view.
    std::optional<double> hoursPerDay() const;
    // The whole shifts a week of a WeeklyShifts value (WeeklyShiftCount, the
    // reading the staff browser stores too): 5.5 shifts are 6, 40 hours over
    // them 6.67 a day.
    static double wholeShifts(const QVariant &weeklyShifts);
    // Weekly hours above 0 over at least one whole shift: a contract that
    // gives its days a length. One without (a zero-hours contract, 0 or
    // empty shifts or hours, a text that is no number) still judges its
    // days, which have no daily hours and accrue and use no holiday.
    bool givesDailyHours() const;
    // The daily hours of such a contract, weekly hours over whole shifts;
    // nothing for one that gives its days none. Never an error: an empty
    // cell, Null or a text that is no number gives nothing. The one rule of
    // givesDailyHours, for the tracker record's hours and shifts too.
    static std::optional<double> dailyHours(const QVariant &weeklyHours,
                                            const QVariant &weeklyShifts);
    // The weekly hours and shifts as the program log names them ("37 hours
    // over 0 shifts", an empty cell "empty").
    static QString hoursOverShiftsText(const QVariant &weeklyHours, const QVariant &weeklyShifts);
    // A stored StartDate or EndDate (of tblWeeklyShifts and tblAbsences
    // alike) as a day number, the nearest whole one; nothing when Null,
    // empty, blanks, no number, or a number of no day of the years 100 to
    // 9999 (such a row covers no day).
    static std::optional<qint64> day(const QVariant &value);
};

// A staff member's contract periods, the one rule for the contract a day is
// judged and paid by: the period covering the day; where two periods cover
// it (a new contract entered without ending the old one), the one that began
// later. A member on 40 hours a week until the 15th and 20 from the 16th has
// 8-hour days until the 15th and 4-hour days after.
class ContractPeriods
{
public:
    // Periods in the order of their StartDate.
    void append(const ContractPeriod &period);
    const QList<ContractPeriod> &periods() const { return m_periods; }
    bool isEmpty() const { return m_periods.isEmpty(); }

    const ContractPeriod *on(qint64 day) const;
    // The periods as the holiday figures and the payroll's sick deduction
    // count absences against them (WorkingDays): one that gives no daily
    // hours keeps its days, so that no other period takes them, but accrues
    // no allowance and has no working day. Nothing when no period gives
    // daily hours: a member with no usable contract has no holiday figures,
    // as one without contract rows, and no sick day to deduct.
    std::optional<ContractPeriods> forAbsences() const;
    // The period that judges every day of first..last: the later of those
    // covering all of them; nothing when none does.
    const ContractPeriod *over(qint64 first, qint64 last) const;
    // The days of first..last (both counted) that the period at index judges
    // (on()): those it covers that no period begun later covers too, so
    // overlapping periods share the days out and a year held by one period
    // or by two that overlap adds up to the same.
    qint64 heldDays(qsizetype index, qint64 first, qint64 last) const;

    // The member's periods that reach into first..last.
    static ContractPeriods ofMember(db::Connection &connection, const QString &userId, qint64 first,
                                    qint64 last);
    // Every member's periods that reach into first..last, each with its
    // UserID as stored, in the order of their StartDate.
    static void
    readAll(db::Connection &connection, qint64 first, qint64 last,
            const std::function<void(const QString &userId, const ContractPeriod &period)> &each);

private:
    QList<ContractPeriod> m_periods;
};

} // namespace qelm
