/*
 * Converts between the stored text of send times and a list of entries, and matches that list
 * against a clock time.
 */
#include "syncschedule.h"

namespace qelm::fennix {

QStringList SyncSchedule::parse(const QString &syncTimes)
{
    QStringList entries;
    if (syncTimes.isEmpty())
        return entries;
    qsizetype from = 0;
    qsizetype hash = syncTimes.indexOf(QLatin1Char('#'), from);
    while (hash >= 0) {
        entries << syncTimes.mid(from, hash - from);
        from = hash + 1;
        hash = syncTimes.indexOf(QLatin1Char('#'), from);
    }
    // "07:30#12:00" gets "07:30" from the loop and "12:00" here.
    entries << syncTimes.right(5);
    return entries;
}

QString SyncSchedule::join(const QStringList &entries)
{
    return entries.join(QLatin1Char('#'));
}

bool SyncSchedule::isDue(const QStringList &entries, const QTime &now)
{
    return entries.contains(now.toString(QStringLiteral("HH:mm")));
}

} // namespace qelm::fennix
