#pragma once

// The trap moved to the platform (platform/errortrap.h); this name stays for
// code written against the tracker's old one.
#include "platform/errortrap.h"

namespace qelm {

inline bool trapWindowErrors(const QString &place, const std::function<void()> &work)
{
    return trapErrors(place, work);
}

} // namespace qelm
