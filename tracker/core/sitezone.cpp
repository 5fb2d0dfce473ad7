#include "sitezone.h"

#include "platform/toolbox/datefunctions.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qelm {

namespace {

constexpr qint64 DaySeconds = 86400;

// The zone around one day: the offsets a day before it and two days after
// it, and the instant of the change between them when they differ. Zones
// change at most once in three days.
struct DayZone
{
    qint64 before = 0;
    qint64 after = 0;
    qint64 changeUtc = 0; // seconds since the epoch
};

// Days already looked up, for the zone they were looked up in: a grid asks
// for the same few days again and again.
struct ZoneCache
{
    std::string tz;
    bool tzSet = false;
    bool set = false;
    QTimeZone zone;
    QHash<qint64, DayZone> days;
};

ZoneCache &zoneCache()
{
    thread_local ZoneCache cache;
    const char *tz = std::getenv("TZ");
    const bool set = tz != nullptr;
    if (!cache.set || cache.tzSet != set || (set && cache.tz != tz)) {
        cache.tz = set ? std::string(tz) : std::string();
        cache.tzSet = set;
        cache.set = true;
        cache.zone = QTimeZone::systemTimeZone();
        cache.days.clear();
    }
    return cache;
}

// The day's midnight as if the clock showed UTC, in seconds since the epoch.
qint64 utcMidnight(qint64 day)
{
    return QDateTime(DateFunctions::dayZero().addDays(day), QTime(0, 0), Qt::UTC)
        .toSecsSinceEpoch();
}

const DayZone &dayZone(ZoneCache &cache, qint64 day)
{
    auto found = cache.days.constFind(day);
    if (found != cache.days.constEnd())
        return *found;

    const qint64 midnight = utcMidnight(day);
    const auto offsetAt = [&](qint64 utc) {
        return qint64(cache.zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC)));
    };
    DayZone z;
    z.before = offsetAt(midnight - DaySeconds);
    z.after = offsetAt(midnight + 2 * DaySeconds);
    if (z.before != z.after) {
        const QTimeZone::OffsetData next = cache.zone.nextTransition(
            QDateTime::fromSecsSinceEpoch(midnight - DaySeconds, Qt::UTC));
        z.changeUtc = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : midnight;
    }
    return *cache.days.insert(day, z);
}

qint64 offsetIn(ZoneCache &cache, qint64 day, int secondOfDay)
{
    const DayZone &z = dayZone(cache, day);
    if (z.before == z.after)
        return z.before;
    // The reading as if it were UTC, against the clock's readings of the
    // change on either side of it.
    const qint64 reading = utcMidnight(day) + secondOfDay;
    const qint64 lower = z.changeUtc + std::min(z.before, z.after);
    const qint64 upper = z.changeUtc + std::max(z.before, z.after);
    if (reading < lower)
        return z.before;
    if (reading >= upper)
        return z.after;
    // Skipped or repeated: the clock before the change.
    return z.before;
}

} // namespace

qint64 SiteZone::minutesPassed(qint64 fromDay, int fromMinute, qint64 toDay, int toMinute)
{
    const qint64 onTheClock = (toDay - fromDay) * 1440 + toMinute - fromMinute;
    ZoneCache &cache = zoneCache();
    const qint64 change =
        offsetIn(cache, toDay, toMinute * 60) - offsetIn(cache, fromDay, fromMinute * 60);
    // Offsets of whole minutes in every zone of the last hundred years.
    return onTheClock - change / 60;
}

} // namespace qelm
