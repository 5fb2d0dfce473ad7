#pragma once

#include "swipestatustype.h"

#include <QList>
#include <QVariant>

#include <functional>

namespace qelm {

// Classifies the pauses inside one staff member's day against the visible
// swipe status types. A pause runs from swipe i to swipe i + 1 for i from 2
// to n - 2: the first and the last interval of the day are never examined.
// A type matches a pause of m minutes when length - tolerance < m < limit
// (tolerance = limit - length); the matching type nearest to its length
// wins, ties going to the type tried first. A pause whose two swipes already
// carry the same status code keeps it. The swipe that closes a classified
// pause does not open the next one.
class DayGapAnalysis
{
public:
    // Swipe i (from 1) starts the pause; swipes i and i + 1 take the code.
    struct Pause
    {
        int swipe = 0;
        qint32 code = 0;
    };

    // No type matches.
    static constexpr qint32 NoDistance = 99999;

    // times and codes hold swipes 1..n in the order they were made: each
    // one's date and time ("dd/MM/yyyy hh:mm:ss", so that a pause across
    // midnight counts), or its time alone, and its code.
    // progress, when given, receives (i - 2) x types + the types examined
    // for the pause, after each type. A pause whose times cannot be read,
    // and a type without a length or limit, match nothing.
    static QList<Pause> classify(const QList<QVariant> &times, const QList<QVariant> &codes,
                                 const QList<SwipeStatusType> &types,
                                 const std::function<void(int)> &progress = {});
    // The position in types of the type a pause of that many minutes is; -1
    // when none matches.
    static int match(qint32 minutes, const QList<SwipeStatusType> &types,
                     const std::function<void(int)> &examined = {});
};

} // namespace qelm
