#include "attendanceday.h"

#include "datehelpers.h"
#include "daystate.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"

#include <algorithm>

namespace qelm {

qint64 AttendanceDay::codeOf(const Swipe &swipe)
{
    return swipe.code.isNull() ? 0 : swipe.code.toLongLong();
}

AttendanceDay::AttendanceDay(const QList<Swipe> &swipes) : m_swipes(swipes)
{
    // An out-swipe counts only after the in-swipe it closes: an out before
    // any in, or one whose time lies before the in, is no end of the day.
    for (const Swipe &swipe : m_swipes) {
        const qint64 code = codeOf(swipe);
        m_hasOutSwipe = m_hasOutSwipe || code == 2;
        if (code == 1 && !m_in)
            m_in = moment(swipe);
        else if (code == 2 && m_in && SwipeMoment::minutesBetween(*m_in, moment(swipe)) >= 0)
            m_out = moment(swipe);
    }
}

bool AttendanceDay::endsOpen(const QList<Swipe> &swipes)
{
    for (auto it = swipes.crbegin(); it != swipes.crend(); ++it) {
        const qint64 code = codeOf(*it);
        if (code == 1)
            return true;
        if (code == 2)
            return false;
    }
    return false;
}

bool AttendanceDay::beginsWithOut(const QList<Swipe> &swipes)
{
    return !swipes.isEmpty() && codeOf(swipes.first()) == 2;
}

AttendanceDay AttendanceDay::withNeighbours(const QList<Swipe> &before, const QList<Swipe> &day,
                                            const QList<Swipe> &after)
{
    QList<Swipe> counted = day;
    const bool closesBefore = endsOpen(before) && beginsWithOut(day);
    if (closesBefore)
        counted.removeFirst();
    if (endsOpen(counted) && beginsWithOut(after))
        counted.append(after.first());
    AttendanceDay result(counted);
    result.m_closesBefore = closesBefore;
    return result;
}

QList<AttendanceDay> AttendanceDay::nightShifts(const QList<Row> &rows)
{
    static const QList<Swipe> none;
    QList<AttendanceDay> days;
    days.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint64 day = rows.at(i).day;
        const QList<Swipe> &before =
            i > 0 && rows.at(i - 1).day == day - 1 ? rows.at(i - 1).swipes : none;
        const QList<Swipe> &after =
            i + 1 < rows.size() && rows.at(i + 1).day == day + 1 ? rows.at(i + 1).swipes : none;
        days.append(withNeighbours(before, rows.at(i).swipes, after));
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
    if (m_swipes.isEmpty())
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
    if (!m_in && !m_out && m_hasOutSwipe)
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
