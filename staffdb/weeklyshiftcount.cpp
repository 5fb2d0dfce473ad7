#include "weeklyshiftcount.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <cmath>

namespace qelm {

double WeeklyShiftCount::whole(const QVariant &weeklyShifts)
{
    return std::round(vb::CDbl(weeklyShifts));
}

QVariant WeeklyShiftCount::stored(const QVariant &typed)
{
    if (!typed.isValid() || typed.isNull())
        return typed;
    try {
        return whole(typed);
    } catch (const VbError &) {
        return typed;
    }
}

} // namespace qelm
