#pragma once

#include <QStringList>
#include <QTime>

namespace qelm::fennix {

// The client's daily send times, stored as one text of entries joined by "#".
class SyncSchedule
{
public:
    // Every piece that ends at a "#" is an entry; after the last "#" the
    // entry is always the text's last five characters (the stored form never
    // held anything else there).
    static QStringList parse(const QString &syncTimes);
    static QString join(const QStringList &entries);
    // Whether an entry equals the time as "hh:mm" (24-hour, leading zeros).
    // An entry typed without its leading zero is never due.
    static bool isDue(const QStringList &entries, const QTime &now);
};

} // namespace qelm::fennix
