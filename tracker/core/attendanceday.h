#pragma once

#include "swipemoment.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

// One staff member's day as the attendance views count it, from the swipe
// slots of its tblRoster row (or from an in-time and an out-time).
//
// Order: a day's swipes are read in the order of their date and time,
// whatever slot they sit in. Every program appends a swipe to the next free
// slot, so a day fed by two doors' files, a synchroniser or a late file holds
// them in the order they arrived, not the order they were made.
//
// Shifts: the swipes in that order pair into shifts (ShiftWalk, the one
// rule). A shift begins at an in-swipe and runs to its last out-swipe; an
// in-swipe back within a longest break of an out-swipe, an out-swipe or a
// second door's in-swipe within a longest break of the swipe before, and the
// status codes the gap analysis wrote over a break continue it, up to a
// longest shift from its first in-swipe. The day's worked time is the sum
// of its shifts, each from its first in to its last out, breaks inside them
// included: every view counts it. A swipe that pairs with nothing (an
// out-swipe that closes nothing, an in-swipe that nothing closes) adds no
// time and makes the day a swipe error for the supervisor, while the day's
// shifts still count. Minutes worked are minutes that passed (SiteZone);
// the longest shift and the longest break are held against the clock, so the
// same swipes make the same shifts every weekend of the year.
//
// Nights: the import stores each swipe on its own day, so a shift from 22:00
// to 06:00 leaves an in-swipe open at the end of one row and the rest of the
// shift at the start of the next. Read with its neighbours (nightShifts), a
// day whose last shift is still open at midnight, or paused for a break
// across it, takes from the next calendar day's row the swipes that continue
// that shift, when an out-swipe of that row ends it. The next row leaves
// them out: the shift is one, counted on the day it began. A swipe of the
// next row that does not continue the shift (an in-swipe more than a longest
// break after the night's out) begins that row's own day. The stored rows
// stay as they are.
class AttendanceDay
{
public:
    struct Swipe
    {
        QVariant date; // day number
        QVariant time; // "hh:mm:ss"
        QVariant code; // 1 in, 2 out, or a swipe status code
        int slot = 0;  // its slot in its row (from 1); 0 when from no row
        // It sits in the row of the next calendar day: the end of a night.
        bool nextDay = false;
    };
    struct Contract
    {
        QVariant weeklyHours;
        QVariant weeklyShifts;
    };

    // The longest shift, on the clock: a whole day (08:00 to 08:00 included,
    // 25 or 23 hours passed on the days the clocks change). An in-swipe that
    // no out-swipe closes within it is a forgotten swipe, not work.
    static constexpr qint32 LongestShiftMinutes = 24 * 60;
    // The longest break inside a shift, on the clock: an hour and a quarter,
    // longer than the lunch the gap analysis names (60 minutes, up to 65).
    // An in-swipe later than that after an out-swipe begins a shift of its
    // own: 22:00 to 06:00 and 07:30 to 15:30 are two shifts, 02:00 to 02:30
    // is a break inside a night.
    static constexpr qint32 LongestBreakMinutes = 75;

    // The day of these swipes, in the order of their date and time.
    // Raises a type mismatch for a swipe whose day or time cannot be read.
    explicit AttendanceDay(const QList<Swipe> &swipes);
    // A day of an in-time and an out-time ("dd/MM/yyyy hh:mm:ss", or a time
    // alone), either empty when missing, as GetDayState is given them. Two
    // times alone whose out lies before the in, or at it, are a night: the
    // out is on the next day.
    // Raises a type mismatch from source for a text that is no date or time.
    static AttendanceDay fromTimes(const QString &timeIn, const QString &timeOut,
                                   const char *source);

    // A member's day as counted with the rows of the calendar day before and
    // the day after it (empty when the member has none).
    static AttendanceDay withNeighbours(const QList<Swipe> &before, const QList<Swipe> &day,
                                        const QList<Swipe> &after);
    // A member's rows, each its day number and swipes, in day order: each
    // row's day as counted (same order and length). A row that only closed
    // the night before comes back without swipes.
    struct Row
    {
        qint64 day = 0;
        QList<Swipe> swipes;
    };
    static QList<AttendanceDay> nightShifts(const QList<Row> &rows);

    // The day's swipes in time order, with those that end its night.
    const QList<Swipe> &swipes() const { return m_swipes; }
    // The row gave all its swipes to the shift of the day before: the day
    // holds nothing of its own.
    bool onlyClosesNightBefore() const { return m_closesBefore && m_swipes.isEmpty(); }

    std::optional<SwipeMoment> first() const;
    std::optional<SwipeMoment> last() const;
    // The last swipe's time reads as the first's on the same day: one swipe,
    // or swipes that cannot be told apart.
    bool singleSwipe() const;
    // A shift of the day: positions in swipes() of its first in-swipe and
    // of its last out-swipe.
    struct Shift
    {
        qsizetype in = -1;
        qsizetype out = -1;
    };
    const QList<Shift> &shifts() const { return m_shifts; }
    // The swipe at that position pairs with nothing.
    bool isStray(qsizetype index) const { return m_stray.value(index, false); }
    // Some swipe of the day pairs with nothing: a swipe error to mend.
    bool hasStray() const { return m_stray.contains(true); }

    // The day's first in-swipe, whether or not a shift begins at it: what
    // the grid shows ("8 - ?" for a lone in).
    std::optional<SwipeMoment> firstIn() const { return at(m_firstIn); }
    // The out-swipe that ends the day's last shift; none without a shift.
    std::optional<SwipeMoment> lastOut() const
    {
        return at(m_shifts.isEmpty() ? -1 : m_shifts.last().out);
    }
    // The day's last out-swipe, whether or not it closes anything: what the
    // grid shows beside the first in ("? - 5" for a lone out).
    std::optional<SwipeMoment> lastOutSwipe() const { return at(m_lastOutSwipe); }
    // The day's shifts together, each from its first in to its last out;
    // swipes that pair with nothing add nothing.
    qint32 workedMinutes() const;

    // The state a day has without asking the contract: absent with neither
    // swipe, a swipe error with one of them; nothing when both are there.
    static std::optional<qint32> missingState(bool hasIn, bool hasOut);
    // Absent without an in- or out-swipe, a swipe error with a swipe that
    // pairs with nothing; nothing when the day's shifts decide.
    std::optional<qint32> missingState() const;
    // The state of a day an absence covers, whatever its swipes show
    // worked: absent, or a swipe error where a swipe pairs with nothing.
    // Every view draws such a day in that state's colour beside its hours.
    qint32 stateBesideAbsence() const;
    // The day's state: missingState(), else the worked time against the
    // contract (none raises "no current record" as the contract look-up
    // does), the tolerance and the day's overtime allowance, in hours.
    qint32 state(const std::optional<Contract> &contract, double allowance, double tolerance) const;

    // The failure of a day whose member has no contract row.
    [[noreturn]] static void noContract();

private:
    // A swipe's moment read once: its day number and second of the day when
    // both are the usual whole number and "hh:mm:ss", else its order alone.
    struct Stamp
    {
        bool exact = false;
        qint64 day = 0;
        int second = 0;
        qint64 order = 0;
    };
    // A swipe as the day's rules compare it.
    struct Timed
    {
        const Swipe *swipe = nullptr;
        qint64 code = 0;
        Stamp stamp;
        bool nextDay = false;
    };
    struct InOrder
    {
    };
    AttendanceDay(InOrder, const QList<Timed> &ordered);

    static SwipeMoment moment(const Swipe &swipe) { return {swipe.date, swipe.time}; }
    static qint64 codeOf(const Swipe &swipe);
    static Stamp stampOf(const Swipe &swipe);
    // The swipes in the order of their date and time.
    static QList<Timed> inTimeOrder(const QList<Swipe> &swipes);
    static qint32 minutesBetween(const Stamp &from, const Swipe &fromSwipe, const Stamp &to,
                                 const Swipe &toSwipe);
    static qint32 minutesBetween(const Timed &from, const Timed &to);
    qint32 minutesBetween(qsizetype from, qsizetype to) const;
    std::optional<SwipeMoment> at(qsizetype index) const;
    // Minutes on the clock between two swipes: what the longest shift and
    // the longest break are held against.
    static qint32 clockMinutes(const Timed &from, const Timed &to);
    // The shift being read: the one rule that pairs swipes into shifts.
    struct ShiftWalk;
    // How many of the next day's swipes (in time order) continue the shift
    // that the day's own swipes leave open or paused across midnight; 0
    // when no out-swipe of the next day ends it.
    static qsizetype endOfNight(const QList<Timed> &day, const QList<Timed> &next);

    QList<Swipe> m_swipes;
    QList<Stamp> m_stamps; // one a swipe
    QList<bool> m_stray;   // one a swipe
    QList<Shift> m_shifts;
    bool m_closesBefore = false;
    // Positions in m_swipes; -1 for none.
    qsizetype m_firstIn = -1;
    qsizetype m_lastOutSwipe = -1;
};

} // namespace qelm
