/*
 * Formats the time from Clock::preciseNow() as text; the overload with an out parameter asks for
 * it once, so both results are the same stamp.
 */
#include "timestamps.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"

namespace qelm {

TimeStamps::TimeStamps(QObject *parent) : QObject(parent) {}

QString TimeStamps::CurrentStamp() const
{
    return Clock::preciseNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString TimeStamps::CurrentStamp(QVariant &result) const
{
    const QString stamp = CurrentStamp();
    result = stamp;
    return stamp;
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.TimeStamps", qelm::TimeStamps)
