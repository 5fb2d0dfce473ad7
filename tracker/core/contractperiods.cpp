#include "contractperiods.h"

#include "platform/core/connection.h"
#include "platform/core/vbrt.h"

#include <QSqlQuery>

#include <cmath>

namespace qelm {

namespace {

// The columns every reader takes, in the order period() reads them. A row
// is removed only when its flag says so: one written without it stands.
const char Columns[] = "SELECT UserID, StartDate, EndDate, WeeklyHours, WeeklyShifts, "
                       "AnnualSalary, HourlyRate FROM tblWeeklyShifts "
                       "WHERE COALESCE(ShiftDeleted, 0) = 0 AND StartDate <= ? AND EndDate >= ?";

std::optional<qint64> dayOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double n = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return qint64(std::nearbyint(n));
}

// A row with an empty bound covers no day.
std::optional<ContractPeriod> period(const QSqlQuery &q)
{
    const std::optional<qint64> start = dayOf(q.value(1));
    const std::optional<qint64> end = dayOf(q.value(2));
    if (!start || !end)
        return std::nullopt;
    return ContractPeriod{*start, *end, q.value(3), q.value(4), q.value(5), q.value(6)};
}

} // namespace

std::optional<double> ContractPeriod::hoursPerDay() const
{
    if (weeklyHours.isNull() || weeklyShifts.isNull() || !weeklyHours.isValid()
        || !weeklyShifts.isValid())
        return std::nullopt;
    const double shifts = vb::CDbl(weeklyShifts);
    if (shifts == 0)
        return std::nullopt;
    return vb::CDbl(weeklyHours) / shifts;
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

ContractPeriods ContractPeriods::ofMember(db::Connection &connection, const QString &userId,
                                          qint64 first, qint64 last)
{
    ContractPeriods periods;
    QSqlQuery q = connection.query(QLatin1String(Columns) + QStringLiteral(" AND UserID = ?"),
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
    QSqlQuery q = connection.query(QLatin1String(Columns) + QStringLiteral(" ORDER BY StartDate"),
                                   {last, first});
    while (q.next()) {
        if (const std::optional<ContractPeriod> p = period(q))
            each(q.value(0).toString(), *p);
    }
}

} // namespace qelm
