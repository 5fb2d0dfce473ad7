/*
 * Turns one day's swipes into minutes and a day state. The constructor makes a single pass that
 * picks the in and out moments, and the const methods answer from those two and from the stored
 * list. state() settles missing swipes first and turns to the contract only for a day that has
 * both.
 */
#include "attendanceday.h"

#include "datehelpers.h"
#include "daystate.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"

namespace qelm {

AttendanceDay::AttendanceDay(const QList<Swipe> &swipes) : m_swipes(swipes)
{
    // The first swipe of code 1 and the last of code 2 win: in 08:00, in 08:05, out 12:00, out
    // 17:00 keeps 08:00 and 17:00. A null code counts as 0 and sets neither.
    for (const Swipe &swipe : m_swipes) {
        const qint64 code = swipe.code.isNull() ? 0 : swipe.code.toLongLong();
        if (code == 1 && !m_in)
            m_in = moment(swipe);
        else if (code == 2)
            m_out = moment(swipe);
    }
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
    // In is added before out because first() and last() go by position in the list, not by time.
    add(timeIn, 1);
    add(timeOut, 2);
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
    // A lone swipe is compared with itself and so counts; an empty day does not.
    return !m_swipes.isEmpty()
           && m_swipes.last().time.toString() == m_swipes.first().time.toString();
}

qint32 AttendanceDay::spanMinutes() const
{
    if (m_swipes.isEmpty())
        return 0;
    return SwipeMoment::minutesBetween(*first(), *last());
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
    return missingState(m_in.has_value(), m_out.has_value());
}

qint32 AttendanceDay::state(const std::optional<Contract> &contract, double allowance,
                            double tolerance) const
{
    // This comes before the contract test, so a day without swipes is absent even when there is no
    // contract.
    if (const std::optional<qint32> missing = missingState())
        return *missing;
    // noContract() has to throw, since the next statement dereferences the contract.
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
