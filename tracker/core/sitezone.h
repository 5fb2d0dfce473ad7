#pragma once

#include <QtGlobal>

namespace qelm {

// The site's clocks: swipes are stored as the clock on the wall showed them
// (a day number and a time), in the time zone of the PC (the system's, or
// TZ). Time worked is the time that passed, so a reading is turned into an
// instant with the zone's offset from UTC on that day:
// - in the hour that the clocks skip when they go forward, a reading counts
//   as the clock not yet put forward;
// - in the hour that they repeat when they go back, a reading counts as its
//   first pass, before the clocks went back.
class SiteZone
{
public:
    // Minutes that passed between two readings given in minutes: the minute
    // boundaries the clock crossed, less the change of the zone's offset
    // between them.
    static qint64 minutesPassed(qint64 fromDay, int fromMinute, qint64 toDay, int toMinute);
};

} // namespace qelm
