#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// Whether a swipe slot of tblRoster holds a swipe, read the one way every
// reader and writer of the slots reads it: a slot is filled when its
// SwipeDate is neither Null nor blank text. A blank text that an older
// program or a hand edit left in a slot is an empty slot, so a day never
// counts as worked in one view and as a swipe error in another.
class RosterSlot
{
public:
    static bool isFilled(const QVariant &date);
};

} // namespace qelm
