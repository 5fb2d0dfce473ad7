#pragma once

#include "swipemoment.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

// One staff member's day as the attendance views count it, from the swipe
// slots of its tblRoster row (or from an in-time and an out-time). Two spans
// are read from a day, and the views have always used them as they stand:
//   - the span, first swipe to last swipe whatever their codes (the roster
//     summary, the time sheet, the day view's total);
//   - the worked time, the first in-swipe (code 1) to the last out-swipe
//     (code 2) after it, which alone decides the day's state (the grid, the
//     day state).
// Breaks between them stay in both: no view deducts them. Minutes are minute
// boundaries crossed, so seconds never count and a day may run past midnight.
// Neither span is ever negative.
//
// Night shifts: the import stores each swipe on its own day, so a shift from
// 22:00 to 06:00 leaves an in-swipe open at the end of one row and an
// out-swipe at the start of the next. Read with its neighbours (nightShifts),
// a day whose last in-swipe has no out-swipe after it takes the out-swipe
// that begins the next calendar day's row, and that row leaves it out: the
// shift is one, counted on the day it began. The stored rows stay as they are.
class AttendanceDay
{
public:
    struct Swipe
    {
        QVariant date; // day number
        QVariant time; // "hh:mm:ss"
        QVariant code; // 1 in, 2 out, or a swipe status code
    };
    struct Contract
    {
        QVariant weeklyHours;
        QVariant weeklyShifts;
    };

    // The day's filled slots in slot order.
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
    // An in-swipe is still open at the end of these swipes.
    static bool endsOpen(const QList<Swipe> &swipes);
    // The first swipe is an out-swipe.
    static bool beginsWithOut(const QList<Swipe> &swipes);

    const QList<Swipe> &swipes() const { return m_swipes; }
    // The row gave all its swipes to the shift of the day before: the day
    // holds nothing of its own.
    bool onlyClosesNightBefore() const { return m_closesBefore && m_swipes.isEmpty(); }

    std::optional<SwipeMoment> first() const;
    std::optional<SwipeMoment> last() const;
    // The last swipe's time reads as the first's on the same day: one swipe,
    // or swipes that cannot be told apart.
    bool singleSwipe() const;
    // First to last swipe; 0 without swipes or when the last lies before the
    // first.
    qint32 spanMinutes() const;

    std::optional<SwipeMoment> firstIn() const { return m_in; }
    std::optional<SwipeMoment> lastOut() const { return m_out; }
    // First in to the last out after it; 0 when either is missing.
    qint32 workedMinutes() const;

    // The state a day has without asking the contract: absent with neither
    // swipe, a swipe error with one of them; nothing when both are there.
    static std::optional<qint32> missingState(bool hasIn, bool hasOut);
    std::optional<qint32> missingState() const;
    // The day's state: missingState(), else the worked time against the
    // contract (none raises "no current record" as the contract look-up
    // does), the tolerance and the day's overtime allowance, in hours.
    qint32 state(const std::optional<Contract> &contract, double allowance, double tolerance) const;

    // The failure of a day whose member has no contract row.
    [[noreturn]] static void noContract();

private:
    static SwipeMoment moment(const Swipe &swipe) { return {swipe.date, swipe.time}; }

    static qint64 codeOf(const Swipe &swipe);

    QList<Swipe> m_swipes;
    bool m_closesBefore = false;
    bool m_hasOutSwipe = false;
    std::optional<SwipeMoment> m_in;
    std::optional<SwipeMoment> m_out;
};

} // namespace qelm
