/*
 * Holds one atomic flag behind two static calls, so threads can read and set it without a lock.
 */
#include "kdlcore.h"

#include <atomic>

namespace qelm {

namespace {
std::atomic_bool &flag()
{
    static std::atomic_bool developmentFlag{false};
    return developmentFlag;
}
} // namespace

bool KdlCore::developmentMode()
{
    return flag().load();
}

void KdlCore::setDevelopmentMode(bool on)
{
    flag().store(on);
}

} // namespace qelm
