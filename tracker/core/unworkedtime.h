#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// The time of a day's contract that a staff member did not work: what a sick
// working day (WorkingDays) takes back; a day off in the week takes nothing. A day's contract time is its daily hours (weekly hours over
// weekly shifts of the contract covering it); the time worked is the day's
// shifts as every view counts them (AttendanceDay: a night counted on the day
// it began); the time not worked is the difference, never less than
// nothing. Sent home sick at 14:00 after working 08:00 to 13:00 on an 8-hour
// day leaves 3 hours; a sick day whose night from 22:00 was worked in full
// leaves none; a day without swipes leaves the whole 8.
class UnworkedTime
{
public:
    // Days of a member: first..last (day numbers).
    struct Days
    {
        QString userId;
        qint64 first = 0;
        qint64 last = 0;
    };
    // The minutes worked on each of those days that has a roster row of its
    // own, by member (keyed by MemberDays::key, as the database compares
    // identifiers): only the members' rows of those days are read, with
    // those of the days either side for the nights that cross the ends, in a
    // few statements. A day that is not there worked nothing.
    using Worked = QHash<qint64, qint32>;
    static QHash<QString, Worked> workedMinutes(db::Connection &connection,
                                                const QList<Days> &days);
    // The contract minutes of a day at weeklyHundredths (weekly hours in
    // hundredths, WeeklyHoursValue) over weeklyShifts that workedMinutes
    // leave, in hundredths of a minute times the shifts, so that a day's
    // fraction of a minute stays exact for the money worked out from it: 40
    // hours over 6 shifts less 5 hours worked is 4000 x 60 - 300 x 6 x 100 =
    // 60000, 100 minutes; 37.5 over 5 less 7.5 worked is nothing. 0 without
    // shifts.
    static qint64 minutesTimesShifts(qint64 weeklyHundredths, qint64 weeklyShifts,
                                     qint64 workedMinutes);
};

} // namespace qelm
