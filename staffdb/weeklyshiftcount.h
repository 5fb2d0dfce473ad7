#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// Weekly shifts are whole, as the integer column that holds them on a
// database server: the one reading of a WeeklyShifts value, of a contract
// row or of a tracker record, for every program that stores or reads one. A
// fraction is the nearest whole number, a half away from zero (5.5 shifts
// are 6, 4.5 are 5), whether a file database keeps it as it was typed or a
// box holds it before it is saved.
class WeeklyShiftCount
{
public:
    // Raises as the runtime's CDbl for a value that is no number.
    static double whole(const QVariant &weeklyShifts);
    // What a box's text stores: a number whole, any other text as typed, for
    // the column's rules to refuse with their message.
    static QVariant stored(const QVariant &typed);
};

} // namespace qelm
