#include "contractperiods.h"

#include "rosterrow.h"
#include "weeklyhoursvalue.h"
#include "weeklyshiftcount.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/toolbox/datefunctions.h"

#include <QDate>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

// The columns every reader takes, in the order period() reads them. A row
// is removed only when its flag says so: one written without it stands.
const char Columns[] = "SELECT UserID, StartDate, EndDate, WeeklyHours, WeeklyShifts, "
                       "AnnualSalary, HourlyRate, HolidayAllowance FROM tblWeeklyShifts "
                       "WHERE COALESCE(ShiftDeleted, 0) = 0 AND StartDate <= ? AND EndDate >= ?";

// Rows that begin on the same day in the order they were stored, so that
// every reader takes the same one of two as the later (the holiday table
// reads them in that order too).
QString storedOrder(const db::Connection &connection)
{
    return QStringLiteral(" ORDER BY StartDate, %1")
        .arg(RosterRow::rowRefColumn(connection.backend()));
}

// Weekly hours over whole shifts, read once each (every day a view judges
// asks); with givingOnly, nothing unless both are above 0. Never an error.
std::optional<double> perDay(const QVariant &weeklyHours, const QVariant &weeklyShifts,
                             bool givingOnly)
{
    if (weeklyHours.isNull() || weeklyShifts.isNull() || !weeklyHours.isValid()
        || !weeklyShifts.isValid())
        return std::nullopt;
    // An empty text (a file database keeps one in an integer column) is an
    // empty cell, as is a text that is no number.
    try {
        const double shifts = ContractPeriod::wholeShifts(weeklyShifts);
        if (shifts == 0 || (givingOnly && shifts < 0))
            return std::nullopt;
        const double daily = WeeklyHoursValue::hours(weeklyHours) / shifts;
        if (givingOnly && !(daily > 0))
            return std::nullopt;
        return daily;
    } catch (const VbError &) {
        return std::nullopt;
    }
}

// A row with an empty bound covers no day.
std::optional<ContractPeriod> period(const QSqlQuery &q)
{
    const std::optional<qint64> start = ContractPeriod::day(q.value(1));
    const std::optional<qint64> end = ContractPeriod::day(q.value(2));
    if (!start || !end)
        return std::nullopt;
    return ContractPeriod{*start,     *end,       WeeklyHoursValue::read(q.value(3)),
                          q.value(4), q.value(5), q.value(6),
                          q.value(7)};
}

} // namespace

std::optional<double> ContractPeriod::hoursPerDay() const
{
    return perDay(weeklyHours, weeklyShifts, false);
}

double ContractPeriod::wholeShifts(const QVariant &weeklyShifts)
{
    return WeeklyShiftCount::whole(weeklyShifts);
}

bool ContractPeriod::givesDailyHours() const
{
    return dailyHours(weeklyHours, weeklyShifts).has_value();
}

std::optional<double> ContractPeriod::dailyHours(const QVariant &weeklyHours,
                                                 const QVariant &weeklyShifts)
{
    return perDay(weeklyHours, weeklyShifts, true);
}

QString ContractPeriod::hoursOverShiftsText(const QVariant &weeklyHours,
                                            const QVariant &weeklyShifts)
{
    const auto cell = [](const QVariant &value) {
        const QString text = value.isNull() ? QString() : value.toString().trimmed();
        return text.isEmpty() ? QStringLiteral("empty") : text;
    };
    return QStringLiteral("%1 hours over %2 shifts").arg(cell(weeklyHours), cell(weeklyShifts));
}

std::optional<qint64> ContractPeriod::day(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double n = value.toString().trimmed().toDouble(&ok);
    static const double first = DateFunctions::dayNumber(QDate(100, 1, 1));
    static const double last = DateFunctions::dayNumber(QDate(9999, 12, 31));
    if (!ok || !std::isfinite(n) || n < first || n > last)
        return std::nullopt;
    return qint64(std::nearbyint(n));
}

std::optional<ContractPeriods> ContractPeriods::forAbsences() const
{
    ContractPeriods counted = *this;
    bool usable = false;
    for (ContractPeriod &period : counted.m_periods) {
        if (period.givesDailyHours()) {
            usable = true;
            continue;
        }
        period.weeklyShifts = 0;
        period.holidayAllowance = 0;
    }
    if (!usable)
        return std::nullopt;
    return counted;
}

void ContractPeriods::append(const ContractPeriod &period)
{
    auto at = m_periods.end();
    while (at != m_periods.begin() && (at - 1)->start > period.start)
        --at;
    m_periods.insert(at, period);
}

const ContractPeriod *ContractPeriods::on(qint64 day) const
{
    // The later of two periods over one day is the newer contract.
    for (auto it = m_periods.crbegin(); it != m_periods.crend(); ++it) {
        if (it->covers(day))
            return &*it;
    }
    return nullptr;
}

const ContractPeriod *ContractPeriods::over(qint64 first, qint64 last) const
{
    for (auto it = m_periods.crbegin(); it != m_periods.crend(); ++it) {
        if (it->covers(first) && it->covers(last))
            return &*it;
    }
    return nullptr;
}

qint64 ContractPeriods::heldDays(qsizetype index, qint64 first, qint64 last) const
{
    const ContractPeriod &own = m_periods.at(index);
    // The first day not yet given to the period or to a later one.
    qint64 at = std::max(own.start, first);
    const qint64 end = std::min(own.end, last);
    // The later periods in the order of their start, each taking the days it
    // covers of the rest; one that covers nothing of it takes nothing.
    qint64 held = 0;
    for (qsizetype later = index + 1; later < m_periods.size() && at <= end; ++later) {
        const ContractPeriod &p = m_periods.at(later);
        if (p.start > end)
            break;
        if (p.end < std::max(p.start, at))
            continue;
        if (p.start > at)
            held += p.start - at;
        at = p.end + 1;
    }
    return held + std::max<qint64>(0, end - at + 1);
}

ContractPeriods ContractPeriods::ofMember(db::Connection &connection, const QString &userId,
                                          qint64 first, qint64 last)
{
    ContractPeriods periods;
    QSqlQuery q = connection.query(QLatin1String(Columns) + QStringLiteral(" AND UserID = ?")
                                       + storedOrder(connection),
                                   {last, first, userId});
    while (q.next()) {
        if (const std::optional<ContractPeriod> p = period(q))
            periods.append(*p);
    }
    return periods;
}

void ContractPeriods::readAll(
    db::Connection &connection, qint64 first, qint64 last,
    const std::function<void(const QString &userId, const ContractPeriod &period)> &each)
{
    QSqlQuery q =
        connection.query(QLatin1String(Columns) + storedOrder(connection), {last, first});
    while (q.next()) {
        if (const std::optional<ContractPeriod> p = period(q))
            each(q.value(0).toString(), *p);
    }
}

} // namespace qelm
