// The card reader control, checked for text that does not fit.

#include "ctlswipe.h"

#include "readability.h"
#include "testmain.h"

namespace swipewindows {
struct SwipeWindows
{
};
} // namespace swipewindows

QELM_WINDOW(ctlSwipe)
{
    return new qelm::ctlSwipe;
}

QELM_WINDOW_CHECK(swipewindows::SwipeWindows)
