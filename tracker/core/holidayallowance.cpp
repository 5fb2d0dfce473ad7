/*
 * Counts a member's holiday allowance and use for one holiday year. yearHolding turns a day into a
 * half-open range of day numbers, from first up to but not including next, and the later steps
 * take that range. ofMember reads contracts, tracker record and absences and hands them to
 * figures, which joins the accrual of ofYear with the hours HolidayHours counts. No state is kept
 * between calls, and an empty result means that no figures can be given.
 */
#include "holidayallowance.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "holidayhours.h"
#include "holidaystart.h"

#include "platform/core/connection.h"
#include "platform/core/hourstext.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/toolbox/datefunctions.h"

#include <QDate>
#include <QSqlQuery>

#include <algorithm>

namespace qelm {

bool HolidayAllowance::isHoliday(const QVariant &absentCode)
{
    bool ok = false;
    // The comparison runs first and fills ok, which is then tested. Null, blank or non-numeric
    // text leaves ok false and is no holiday.
    return absentCode.toString().trimmed().toLongLong(&ok) == HolidayCode && ok;
}

bool HolidayAllowance::holdsAllowance(const QVariant &value)
{
    return value.isValid() && !value.isNull() && !value.toString().trimmed().isEmpty();
}

HolidayAllowance::Year HolidayAllowance::yearHolding(const QString &holidayStart, qint64 day,
                                                     const QString &source)
{
    // A blank setting, or one that is no day and month, is 1 January.
    const HolidayStart::DayMonth start = HolidayStart::read(holidayStart, source);
    const int startDay = start.day;
    const int month = start.month;

    // The start day is cut to the month's length in each year separately: 31/02 starts on 28
    // February 2023 but on 29 February 2024.
    const auto startIn = [&](int year) {
        return QDate(year, month, std::min(startDay, QDate(year, month, 1).daysInMonth()));
    };
    const QDate date = DateFunctions::dayZero().addDays(day);
    int year = date.year();
    // A day before this calendar year's start belongs to the holiday year begun the year before:
    // with 01/04, 15 February 2024 falls in the year from 1 April 2023 to 31 March 2024.
    if (date < startIn(year))
        --year;
    const QDate zero = DateFunctions::dayZero();
    return {zero.daysTo(startIn(year)), zero.daysTo(startIn(year + 1)), year, month};
}

std::optional<qint64> HolidayAllowance::ofYear(const ContractPeriods &contracts,
                                               const QVariant &recordAllowance, const Year &year)
{
    const qint64 yearDays = year.next - year.first;
    if (yearDays <= 0)
        return qint64(0);
    // A year's hours times the days held, summed and divided once: the only
    // rounding is the year's.
    double hourDays = 0;
    for (qsizetype i = 0; i < contracts.periods().size(); ++i) {
        // heldDays takes an inclusive last day, hence next - 1. A period with no days in the year
        // is skipped before its allowance is looked at, so an empty cell there cannot void the
        // result.
        const qint64 days = contracts.heldDays(i, year.first, year.next - 1);
        if (days <= 0)
            continue;
        const QVariant &own = contracts.periods().at(i).holidayAllowance;
        const QVariant &allowance = holdsAllowance(own) ? own : recordAllowance;
        if (!holdsAllowance(allowance))
            return std::nullopt;
        // CDbl raises VbError for an allowance that is no number; callers have to handle it.
        hourDays += vb::CDbl(allowance) * double(days);
    }
    // The divisor is the whole year, not the days covered: 160 hours held for 73 of 365 days
    // accrue 32.
    return qint64(vb::Round(hourDays / double(yearDays)));
}

double HolidayAllowance::usedInYear(const ContractPeriods &contracts,
                                    const MemberAbsences &absences, const Year &year)
{
    return HolidayHours::used(absences, contracts, year.first, year.next - 1);
}

std::optional<HolidayAllowance::Figures>
HolidayAllowance::figures(const ContractPeriods &contracts, const QVariant &recordAllowance,
                          const MemberAbsences &absences, const Year &year)
{
    const std::optional<qint64> allowance = ofYear(contracts, recordAllowance, year);
    if (!allowance)
        return std::nullopt;
    const double used = usedInYear(contracts, absences, year);
    // Both forms of the use are kept: with an allowance of 113 and 37.5 hours used, remaining()
    // gives 75 and remainingHours() 75.5.
    return Figures{*allowance, qint64(vb::Round(used)), used};
}

std::optional<HolidayAllowance::Figures>
HolidayAllowance::ofMember(db::Connection &c, const QString &userId, const Year &year)
{
    // Contracts without daily hours accrue and use nothing; with no other,
    // no figures, as tblHolidayStats holds none.
    const std::optional<ContractPeriods> contracts =
        ContractPeriods::ofMember(c, userId, firstContractDay(year), year.next - 1).forAbsences();
    if (!contracts)
        return std::nullopt;
    QSqlQuery q =
        c.query(QStringLiteral("SELECT HolidayAllowance FROM tblTrackerUserInfo WHERE UserID = ?"),
                {userId});
    // Without a tracker row the record stays an invalid QVariant, which counts as empty and
    // matters only to a period without its own allowance.
    const QVariant record = q.next() ? q.value(0) : QVariant();
    MemberAbsences absences;
    // Absences of every kind that overlap the widened range are read, since sickness too takes
    // days of a week's shifts.
    QSqlQuery h = c.query(
        QStringLiteral("SELECT StartDate, EndDate, StartTime, EndTime, AbsentCode, AbsenceID "
                       "FROM tblAbsences WHERE UserID = ? AND StartDate < ? AND EndDate >= ? "
                       "AND Deleted = 0"),
        {userId, year.next, firstContractDay(year)});
    while (h.next()) {
        // A row without a usable start or end day covers nothing.
        if (const auto absence =
                AbsencePeriod::read(h.value(0), h.value(1), h.value(2), h.value(3), h.value(5)))
            absences.append(*absence, isHoliday(h.value(4)));
    }
    // Only the counting is guarded; an error raised by the reads above reaches the caller.
    try {
        return figures(*contracts, record, absences, year);
    } catch (const VbError &) {
        // An allowance that is no number: no figures, as the table has no
        // row for the member (its rebuild names why).
        return std::nullopt;
    }
}

QString HolidayAllowance::daysText(double hours, double hoursPerDay)
{
    // hoursPerDay is the divisor and has to be above zero.
    return HoursText::number(vb::Round(hours / hoursPerDay, 2));
}

QString HolidayAllowance::hoursText(double hours)
{
    return HoursText::number(vb::Round(hours, 2));
}

} // namespace qelm
