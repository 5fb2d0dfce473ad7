// The SQL editor control, checked for text that does not fit.

#include "quernel.h"

#include "readability.h"
#include "testmain.h"

namespace sqleditorwindows {
struct SqlEditorWindows
{
};
} // namespace sqleditorwindows

QELM_WINDOW(Quernel)
{
    return new qelm::sqleditor::Quernel;
}

QELM_WINDOW_CHECK(sqleditorwindows::SqlEditorWindows)
