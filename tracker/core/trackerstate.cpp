/*
 * Keeps the library's single state object, created on first call.
 */
#include "trackerstate.h"

namespace qelm {

TrackerState &trackerState()
{
    static TrackerState state;
    return state;
}

} // namespace qelm
