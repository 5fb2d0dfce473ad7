#pragma once

// What a queue's stop left waiting, as the tests of the door's queue count it.

#include "swipequeue.h"

namespace qelm::test {

// The swipes a stop left in the run's own sync file.
inline qint64 thisRunLeft(const QList<SwipeQueue::Waiting> &files)
{
    qint64 swipes = 0;
    for (const SwipeQueue::Waiting &file : files)
        swipes += file.thisRun ? file.swipes : 0;
    return swipes;
}

} // namespace qelm::test
