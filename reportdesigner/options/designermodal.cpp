/*
 * Shows a modal window through the installed runner, or through execModal when none is set.
 */
#include "designermodal.h"

#include "platform/modalwindow.h"

namespace qelm::quillet {

namespace {

DesignerModalRunner &installed()
{
    // Held per thread: a runner installed on one thread is not seen by another.
    thread_local DesignerModalRunner runner;
    return runner;
}

} // namespace

void runDesignerModal(QWidget *window)
{
    if (installed())
        installed()(window);
    else
        execModal(window);
}

DesignerModalRunner setDesignerModalRunner(DesignerModalRunner runner)
{
    DesignerModalRunner old = std::move(installed());
    installed() = std::move(runner);
    return old;
}

} // namespace qelm::quillet
