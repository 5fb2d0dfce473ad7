#pragma once

#include <QVariant>

namespace qelm {

// Weekly hours are a decimal of two places, as the column that holds them
// (decimal(12,2)): the one reading of a WeeklyHours value, of a contract row
// or of a tracker record, for every view that counts hours from it (daily
// hours, day state, grids, time sheet, holiday figures, payroll, reports).
// 37.5 hours over 5 shifts are 7.5 hours a day everywhere. A value of more
// places, which a file database keeps as an import or a user's SQL wrote it,
// is read as the server's column would hold it: the nearest hundredth, a half
// away from zero (37.125 is 37.13), so both backends count the same hours.
class WeeklyHoursValue
{
public:
    static constexpr int Places = 2;

    // The hours in hundredths (37.5 is 3750), exact for the payroll's sums.
    // Raises 13 for a value that is no number, 6 for one the column cannot
    // hold (ten thousand million hours or more).
    static qint64 hundredths(const QVariant &weeklyHours);
    // hundredths() as hours: 37.5.
    static double hours(const QVariant &weeklyHours);
    // What a reader keeps of a stored cell: a number as hours(); Null, an
    // invalid value and anything that is no number as stored, for the
    // reader's own rule on empty and unreadable cells.
    static QVariant read(const QVariant &stored);
};

} // namespace qelm
