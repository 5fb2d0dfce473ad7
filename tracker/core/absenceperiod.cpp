/*
 * Turns the stored days and times of an absence into the days it covers, its exact start and end
 * in seconds, and an order between absences that overlap. read() checks the raw column values and
 * hands them to the constructor, which parses the times once and settles the last covered day. The
 * other calculations work from those fields and change nothing.
 */
#include "absenceperiod.h"

#include "contractperiods.h"

#include <algorithm>

namespace qelm {

QTime AbsencePeriod::timeOf(const QString &text)
{
    const QString t = text.trimmed();
    // Text after the seconds is cut off, so "08:30:00.000" reads as 08:30; "08:30" fails here and
    // is read by the second format.
    QTime time = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t.left(5), QStringLiteral("HH:mm"));
    return time;
}

std::optional<AbsencePeriod> AbsencePeriod::read(const QVariant &startDay, const QVariant &endDay,
                                                 const QVariant &startTime, const QVariant &endTime,
                                                 const QVariant &absenceId)
{
    const std::optional<qint64> start = ContractPeriod::day(startDay);
    const std::optional<qint64> end = ContractPeriod::day(endDay);
    if (!start || !end)
        return std::nullopt;
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    std::optional<qint64> key;
    bool ok = false;
    const qint64 id = text(absenceId).trimmed().toLongLong(&ok);
    if (ok)
        key = id;
    return AbsencePeriod(*start, *end, text(startTime), text(endTime), key);
}

QString AbsencePeriod::unreadableDaysSql(db::Backend backend, const QString &alias)
{
    QString sql = QStringLiteral("%1StartDate IS NULL OR %1EndDate IS NULL");
    if (backend == db::Backend::SQLite)
        sql += QStringLiteral(" OR typeof(%1StartDate) = 'text' OR typeof(%1EndDate) = 'text'");
    // The brackets keep the ORs together when a caller joins the condition to others with AND.
    return QStringLiteral("(") + sql.arg(alias) + QStringLiteral(")");
}

AbsencePeriod::AbsencePeriod(qint64 startDay, qint64 endDay, const QString &startTime,
                             const QString &endTime, std::optional<qint64> key)
    : m_start(startDay), m_end(endDay), m_last(endDay), m_from(timeOf(startTime)),
      m_to(timeOf(endTime)), m_key(key)
{
    // From day 100 to day 102, both at 09:00, the last day is 101; ending at 17:00 it stays 102.
    const bool endsAsLastDayBegins =
        endDay > startDay && m_from.isValid() && m_to.isValid() && m_to <= m_from;
    if (endsAsLastDayBegins)
        m_last = endDay - 1;
}

qint64 AbsencePeriod::daysWithin(qint64 first, qint64 last) const
{
    // The + 1 counts both ends: days 100 to 101 asked for 101 to 105 give 1. Without overlap the
    // difference is negative or zero and the result 0.
    return std::max<qint64>(0, std::min(last, m_last) - std::max(first, m_start) + 1);
}

qint64 AbsencePeriod::startsAt() const
{
    constexpr qint64 day = 24 * 60 * 60;
    return m_start * day + (m_from.isValid() ? m_from.msecsSinceStartOfDay() / 1000 : 0);
}

qint64 AbsencePeriod::endsAt() const
{
    constexpr qint64 day = 24 * 60 * 60;
    if (!m_to.isValid())
        return (m_last + 1) * day;
    return m_end * day + m_to.msecsSinceStartOfDay() / 1000;
}

bool AbsencePeriod::takesBefore(const AbsencePeriod &other) const
{
    if (startsAt() != other.startsAt())
        return startsAt() < other.startsAt();
    if (endsAt() != other.endsAt())
        return endsAt() > other.endsAt();
    if (m_key.has_value() != other.m_key.has_value())
        return m_key.has_value();
    // Equal keys, or none on either side, give false, as a strict order for sorting requires.
    return m_key.has_value() && *m_key < *other.m_key;
}

int AbsencePeriod::singleDayMinutes() const
{
    if (!m_from.isValid() || !m_to.isValid())
        return 0;
    return std::max(0, m_from.secsTo(m_to) / 60);
}

} // namespace qelm
