#include "attendanceday.h"

#include "datehelpers.h"
#include "daystate.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"

#include <algorithm>
#include <numeric>

namespace qelm {

qint64 AttendanceDay::codeOf(const Swipe &swipe)
{
    return swipe.code.isNull() ? 0 : swipe.code.toLongLong();
}

QList<AttendanceDay::Swipe> AttendanceDay::inTimeOrder(QList<Swipe> swipes)
{
    QList<qint64> keys;
    keys.reserve(swipes.size());
    for (const Swipe &swipe : std::as_const(swipes))
        keys.append(moment(swipe).orderKey());
    if (std::is_sorted(keys.cbegin(), keys.cend()))
        return swipes;
    // Swipes of the same second keep the order they were stored in.
    QList<qsizetype> order(swipes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
    QList<Swipe> sorted;
    sorted.reserve(swipes.size());
    for (const qsizetype i : order)
        sorted.append(swipes.at(i));
    return sorted;
}

AttendanceDay::AttendanceDay(const QList<Swipe> &swipes)
    : AttendanceDay(InOrder{}, inTimeOrder(swipes))
{
}

AttendanceDay::AttendanceDay(InOrder, QList<Swipe> swipes) : m_swipes(std::move(swipes))
{
    // An out-swipe closes the day only after its first in and within a
    // longest shift of it: an out before any in, or a day later, is no end.
    for (const Swipe &swipe : std::as_const(m_swipes)) {
        const qint64 code = codeOf(swipe);
        if (code == 1 && !m_in) {
            m_in = moment(swipe);
        } else if (code == 2) {
            m_lastOutSwipe = moment(swipe);
            if (m_in) {
                const qint32 minutes = SwipeMoment::minutesBetween(*m_in, *m_lastOutSwipe);
                if (minutes >= 0 && minutes <= LongestShiftMinutes)
                    m_out = m_lastOutSwipe;
            }
        }
    }
}

qsizetype AttendanceDay::endOfNight(const QList<Swipe> &day, const QList<Swipe> &next)
{
    // The day's last shift: it began at an in-swipe that came first, or
    // more than a break after an out-swipe; it is still open when the day's
    // last in or out is an in-swipe, else it paused at that out.
    std::optional<SwipeMoment> start;
    std::optional<SwipeMoment> out;
    bool open = false;
    for (const Swipe &swipe : day) {
        const qint64 code = codeOf(swipe);
        if (code == 1) {
            const SwipeMoment at = moment(swipe);
            if (!start
                || (!open && out && SwipeMoment::minutesBetween(*out, at) > LongestBreakMinutes))
                start = at;
            open = true;
        } else if (code == 2) {
            out = moment(swipe);
            open = false;
        }
    }
    if (!start)
        return 0;
    qsizetype taken = 0;
    bool ended = false; // an out-swipe of the next day ends the shift
    for (qsizetype k = 0; k < next.size(); ++k) {
        const SwipeMoment at = moment(next.at(k));
        if (SwipeMoment::minutesBetween(*start, at) > LongestShiftMinutes)
            break;
        const qint64 code = codeOf(next.at(k));
        if (code == 2) {
            // An out-swipe ends what is open; a second one only soon after
            // the first of the next day.
            if (!open && !(ended && SwipeMoment::minutesBetween(*out, at) <= LongestBreakMinutes))
                break;
            open = false;
            ended = true;
            out = at;
        } else if (code == 1) {
            // Back from a break, also one across midnight. An in-swipe while
            // the shift is still open, or long after its out, begins a
            // shift of its own.
            if (open || !out || SwipeMoment::minutesBetween(*out, at) > LongestBreakMinutes)
                break;
            open = true;
        } else if (!open) {
            // A status code that the gap analysis wrote over a break's swipes
            // lies inside a shift.
            break;
        }
        taken = k + 1;
    }
    return ended ? taken : 0;
}

AttendanceDay AttendanceDay::withNeighbours(const QList<Swipe> &before, const QList<Swipe> &day,
                                            const QList<Swipe> &after)
{
    return nightShifts({{0, before}, {1, day}, {2, after}}).at(1);
}

QList<AttendanceDay> AttendanceDay::nightShifts(const QList<Row> &rows)
{
    const auto follows = [&rows](qsizetype i) {
        return i > 0 && rows.at(i - 1).day == rows.at(i).day - 1;
    };
    // Each row's swipes in time order, less the start that ends the night
    // begun the day before; that start goes to the night.
    QList<QList<Swipe>> own;
    QList<QList<Swipe>> ending;
    own.reserve(rows.size());
    ending.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<Swipe> swipes = inTimeOrder(rows.at(i).swipes);
        const qsizetype ended = follows(i) ? endOfNight(own.at(i - 1), swipes) : 0;
        QList<Swipe> night = swipes.first(ended);
        for (Swipe &swipe : night)
            swipe.nextDay = true;
        swipes.remove(0, ended);
        own.append(std::move(swipes));
        ending.append(std::move(night));
    }
    QList<AttendanceDay> days;
    days.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<Swipe> counted = own.at(i);
        if (i + 1 < rows.size() && follows(i + 1))
            counted += ending.at(i + 1);
        AttendanceDay day(counted);
        day.m_closesBefore = !ending.at(i).isEmpty();
        days.append(std::move(day));
    }
    return days;
}

AttendanceDay AttendanceDay::fromTimes(const QString &timeIn, const QString &timeOut,
                                       const char *source)
{
    QList<Swipe> swipes;
    const auto add = [&](const QString &text, int code) {
        if (text.isEmpty())
            return;
        const QDateTime at = modGeneral::readDateTime(text, source);
        swipes.append({qint32(DateFunctions().DateToDayNumber(at.date())),
                       at.time().toString(QStringLiteral("hh:mm:ss")), code});
    };
    add(timeIn, 1);
    add(timeOut, 2);
    // Times alone carry no day: an out before the in, or at the in's very
    // time (a sheet shows a single swipe as "-------"), closes a night.
    const auto timeAlone = [](const QString &text) {
        return text.contains(QLatin1Char(':')) && !text.simplified().contains(QLatin1Char(' '));
    };
    if (swipes.size() == 2 && timeAlone(timeIn) && timeAlone(timeOut)
        && SwipeMoment::minutesBetween(moment(swipes.at(0)), moment(swipes.at(1))) <= 0)
        swipes[1].date = swipes.at(1).date.toInt() + 1;
    return AttendanceDay(swipes);
}

std::optional<SwipeMoment> AttendanceDay::first() const
{
    if (m_swipes.isEmpty())
        return std::nullopt;
    return moment(m_swipes.first());
}

std::optional<SwipeMoment> AttendanceDay::last() const
{
    if (m_swipes.isEmpty())
        return std::nullopt;
    return moment(m_swipes.last());
}

bool AttendanceDay::singleSwipe() const
{
    // The same time a day later is a whole day's shift, not one swipe.
    return !m_swipes.isEmpty()
           && m_swipes.last().time.toString() == m_swipes.first().time.toString()
           && moment(m_swipes.last()).dayNumber() == moment(m_swipes.first()).dayNumber();
}

qint32 AttendanceDay::spanMinutes() const
{
    // A swipe error is never paid as hours, whatever lies between its swipes.
    if (m_swipes.isEmpty() || missingState() == modGeneral::dsSwipeError)
        return 0;
    return std::max(0, SwipeMoment::minutesBetween(*first(), *last()));
}

qint32 AttendanceDay::workedMinutes() const
{
    if (!m_in || !m_out)
        return 0;
    return SwipeMoment::minutesBetween(*m_in, *m_out);
}

std::optional<qint32> AttendanceDay::missingState(bool hasIn, bool hasOut)
{
    if (!hasIn && !hasOut)
        return modGeneral::dsAbsent;
    if (!hasIn || !hasOut)
        return modGeneral::dsSwipeError;
    return std::nullopt;
}

std::optional<qint32> AttendanceDay::missingState() const
{
    // An out-swipe that closes no in is still a swipe of the day: an error,
    // not an absence.
    if (!m_in && m_lastOutSwipe)
        return modGeneral::dsSwipeError;
    return missingState(m_in.has_value(), m_out.has_value());
}

qint32 AttendanceDay::state(const std::optional<Contract> &contract, double allowance,
                            double tolerance) const
{
    if (const std::optional<qint32> missing = missingState())
        return *missing;
    if (!contract)
        noContract();
    return modGeneral::classifyWorkedMinutes(workedMinutes(), contract->weeklyHours,
                                             contract->weeklyShifts, allowance, tolerance);
}

void AttendanceDay::noContract()
{
    throw VbError(3021, QStringLiteral("modGeneral::GetDayState"),
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
}

} // namespace qelm
