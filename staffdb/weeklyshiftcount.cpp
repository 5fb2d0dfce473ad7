/*
 * Rounds a stored shift count to a whole number, 4.4 to 4.
 */
#include "weeklyshiftcount.h"

#include "platform/core/vbrt.h"

#include <cmath>

namespace qelm {

double WeeklyShiftCount::whole(const QVariant &weeklyShifts)
{
    return std::round(vb::CDbl(weeklyShifts));
}

} // namespace qelm
