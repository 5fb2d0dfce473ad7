// The clock control, checked for text that does not fit.

#include "clockcontrol.h"

#include "readability.h"
#include "testmain.h"

namespace clockwindows {
struct ClockWindows
{
};
} // namespace clockwindows

QELM_WINDOW(Clock)
{
    return new qelm::display::Clock;
}

QELM_WINDOW_CHECK(clockwindows::ClockWindows)
