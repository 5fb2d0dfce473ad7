/*
 * Judges a slot by its value's type, trimming only text.
 */
#include "rosterslot.h"

namespace qelm {

bool RosterSlot::isFilled(const QVariant &date)
{
    if (!date.isValid() || date.isNull())
        return false;
    switch (date.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return !date.toString().trimmed().isEmpty();
    default:
        // A non-null number fills the slot, even 0.
        return true;
    }
}

} // namespace qelm
