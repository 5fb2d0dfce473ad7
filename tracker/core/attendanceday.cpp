#include "attendanceday.h"

#include "datehelpers.h"
#include "daystate.h"
#include "sitezone.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"

#include <algorithm>

namespace qelm {

qint64 AttendanceDay::codeOf(const Swipe &swipe)
{
    return swipe.code.isNull() ? 0 : swipe.code.toLongLong();
}

AttendanceDay::Stamp AttendanceDay::stampOf(const Swipe &swipe)
{
    Stamp stamp;
    const std::optional<qint64> day = SwipeMoment::wholeDay(swipe.date);
    const std::optional<int> second = SwipeMoment::secondOfDay(swipe.time);
    stamp.exact = day && second;
    if (stamp.exact) {
        stamp.day = *day;
        stamp.second = *second;
        stamp.order = *day * 86400 + *second;
    } else {
        stamp.order = moment(swipe).orderKey();
    }
    return stamp;
}

QList<AttendanceDay::Timed> AttendanceDay::inTimeOrder(const QList<Swipe> &swipes)
{
    QList<Timed> timed;
    timed.reserve(swipes.size());
    bool sorted = true;
    for (const Swipe &swipe : swipes) {
        const Timed t{&swipe, codeOf(swipe), stampOf(swipe), false};
        sorted = sorted && (timed.isEmpty() || timed.last().stamp.order <= t.stamp.order);
        timed.append(t);
    }
    // Swipes of the same second keep the order they were stored in.
    if (!sorted) {
        std::stable_sort(timed.begin(), timed.end(), [](const Timed &a, const Timed &b) {
            return a.stamp.order < b.stamp.order;
        });
    }
    return timed;
}

qint32 AttendanceDay::minutesBetween(const Stamp &from, const Swipe &fromSwipe, const Stamp &to,
                                     const Swipe &toSwipe)
{
    if (from.exact && to.exact)
        return qint32(SiteZone::minutesPassed(from.day, from.second / 60, to.day, to.second / 60));
    return SwipeMoment::minutesBetween(moment(fromSwipe), moment(toSwipe));
}

qint32 AttendanceDay::minutesBetween(const Timed &from, const Timed &to)
{
    return minutesBetween(from.stamp, *from.swipe, to.stamp, *to.swipe);
}

qint32 AttendanceDay::minutesBetween(qsizetype from, qsizetype to) const
{
    return minutesBetween(m_stamps.at(from), m_swipes.at(from), m_stamps.at(to), m_swipes.at(to));
}

std::optional<SwipeMoment> AttendanceDay::at(qsizetype index) const
{
    if (index < 0)
        return std::nullopt;
    return moment(m_swipes.at(index));
}

AttendanceDay::AttendanceDay(const QList<Swipe> &swipes)
    : AttendanceDay(InOrder{}, inTimeOrder(swipes))
{
}

qint32 AttendanceDay::clockMinutes(const Timed &from, const Timed &to)
{
    if (from.stamp.exact && to.stamp.exact)
        return qint32((to.stamp.day - from.stamp.day) * 1440 + to.stamp.second / 60
                      - from.stamp.second / 60);
    return minutesBetween(from, to);
}

// The shift being read, swipe by swipe in time order: its first in-swipe,
// its last out-swipe once it has one, its last swipe, and whether it is open
// (an in-swipe since its last out). The one rule of what continues a shift.
struct AttendanceDay::ShiftWalk
{
    const Timed *first = nullptr;
    const Timed *lastOut = nullptr;
    const Timed *last = nullptr;
    bool open = false;

    bool started() const { return first != nullptr; }

    // A shift begins at an in-swipe.
    bool begins(const Timed &t)
    {
        *this = {};
        if (t.code != 1)
            return false;
        first = last = &t;
        open = true;
        return true;
    }

    // Whether t continues the shift (it is then taken into it); when not,
    // the shift ended before t.
    bool takes(const Timed &t)
    {
        if (!first || clockMinutes(*first, t) > LongestShiftMinutes)
            return false;
        const bool soonAfterOut = lastOut && clockMinutes(*lastOut, t) <= LongestBreakMinutes;
        if (t.code == 1) {
            // Back from a break, or a second door's in-swipe while open.
            if (open ? clockMinutes(*last, t) > LongestBreakMinutes : !soonAfterOut)
                return false;
            open = true;
        } else if (t.code == 2) {
            // An out-swipe ends what is open; a second one only soon after
            // the first (two doors).
            if (!open && !soonAfterOut)
                return false;
            open = false;
            lastOut = &t;
        } else if (!open && !soonAfterOut) {
            // A status code the gap analysis wrote over a break's swipes
            // lies inside a shift.
            return false;
        }
        last = &t;
        return true;
    }
};

AttendanceDay::AttendanceDay(InOrder, const QList<Timed> &ordered)
{
    m_swipes.reserve(ordered.size());
    m_stamps.reserve(ordered.size());
    m_stray.fill(false, ordered.size());
    for (const Timed &t : ordered) {
        const qsizetype k = m_swipes.size();
        m_swipes.append(*t.swipe);
        m_swipes.last().nextDay = t.nextDay;
        m_stamps.append(t.stamp);
        if (t.code == 1 && m_firstIn < 0)
            m_firstIn = k;
        else if (t.code == 2)
            m_lastOutSwipe = k;
    }

    // The swipes paired into shifts. In-swipes of a shift after its last
    // out, and all of one that never closed, pair with nothing; so does an
    // out-swipe that closes nothing.
    ShiftWalk walk;
    Shift shift;
    QList<qsizetype> ins;
    const auto finish = [&] {
        if (walk.lastOut)
            m_shifts.append(shift);
        for (const qsizetype k : std::as_const(ins)) {
            if (shift.out < 0 || k > shift.out)
                m_stray[k] = true;
        }
        walk = {};
        shift = {};
        ins.clear();
    };
    for (qsizetype k = 0; k < ordered.size(); ++k) {
        const Timed &t = ordered.at(k);
        if (!walk.takes(t)) {
            finish();
            if (walk.begins(t))
                shift.in = k;
            else if (t.code == 2)
                m_stray[k] = true;
        } else if (t.code == 2) {
            shift.out = k;
        }
        if (t.code == 1 && walk.started())
            ins.append(k);
    }
    finish();
}

qsizetype AttendanceDay::endOfNight(const QList<Timed> &day, const QList<Timed> &next)
{
    // The day's last shift, read as the day reads it.
    ShiftWalk walk;
    for (const Timed &t : day) {
        if (!walk.takes(t))
            walk.begins(t);
    }
    if (!walk.started())
        return 0;
    qsizetype taken = 0;
    bool ended = false; // an out-swipe of the next day ends the shift
    for (const Timed &t : next) {
        if (!walk.takes(t))
            break;
        ended = ended || t.code == 2;
        ++taken;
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
    // Each row's swipes in time order; its start may end the night begun
    // the day before, and the rest is its own.
    QList<QList<Timed>> all;
    QList<qsizetype> ended(rows.size(), 0);
    all.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        all.append(inTimeOrder(rows.at(i).swipes));
        if (follows(i))
            ended[i] = endOfNight(all.at(i - 1).mid(ended.at(i - 1)), all.at(i));
    }
    QList<AttendanceDay> days;
    days.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<Timed> counted = all.at(i).mid(ended.at(i));
        if (i + 1 < rows.size() && follows(i + 1) && ended.at(i + 1) > 0) {
            const bool inOrder = counted.isEmpty()
                                 || counted.last().stamp.order <= all.at(i + 1).first().stamp.order;
            for (qsizetype k = 0; k < ended.at(i + 1); ++k) {
                counted.append(all.at(i + 1).at(k));
                counted.last().nextDay = true;
            }
            if (!inOrder) {
                std::stable_sort(
                    counted.begin(), counted.end(),
                    [](const Timed &a, const Timed &b) { return a.stamp.order < b.stamp.order; });
            }
        }
        AttendanceDay day(InOrder{}, counted);
        day.m_closesBefore = ended.at(i) > 0;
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

qint32 AttendanceDay::workedMinutes() const
{
    qint32 minutes = 0;
    for (const Shift &shift : m_shifts)
        minutes += std::max(0, minutesBetween(shift.in, shift.out));
    return minutes;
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
    // A swipe that pairs with nothing is an error, whatever else the day
    // holds; a day of status codes alone has no in or out.
    if (m_firstIn < 0 && m_lastOutSwipe < 0)
        return modGeneral::dsAbsent;
    if (hasStray() || m_shifts.isEmpty())
        return modGeneral::dsSwipeError;
    return std::nullopt;
}

qint32 AttendanceDay::stateBesideAbsence() const
{
    return hasStray() ? modGeneral::dsSwipeError : modGeneral::dsAbsent;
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
