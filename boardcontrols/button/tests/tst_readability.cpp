// The owner-drawn command button, checked for text that does not fit.

#include "qelm_cmd.h"

#include "readability.h"
#include "testmain.h"

namespace buttonwindows {
struct ButtonWindows
{
};
} // namespace buttonwindows

QELM_WINDOW(Qelm_Cmd)
{
    return new qelm::Qelm_Cmd;
}

QELM_WINDOW_CHECK(buttonwindows::ButtonWindows)
