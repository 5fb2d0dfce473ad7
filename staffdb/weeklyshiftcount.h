#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// Weekly shifts are whole, as the integer column that holds them on a
// database server: the one reading of a stored WeeklyShifts value, of a
// contract row or of a tracker record, for every program that reads one. A
// fraction a file database keeps (an import, a user's SQL) is the nearest
// whole number, a half away from zero (5.5 shifts are 6, 4.5 are 5). The
// staff browser stores only whole shifts: it refuses a fraction typed.
class WeeklyShiftCount
{
public:
    // Raises as the runtime's CDbl for a value that is no number.
    static double whole(const QVariant &weeklyShifts);
};

} // namespace qelm
