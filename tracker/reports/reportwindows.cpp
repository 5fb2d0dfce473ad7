/*
 * Shows report windows through one shared hook when it is set, otherwise through the platform's
 * modal loop or a plain show and raise. The hook replaces the default entirely, and null windows
 * are ignored.
 */
#include "reportwindows.h"

#include "platform/modalwindow.h"

#include <QWidget>

namespace qelm {

namespace {

ReportWindows::Hook &hook()
{
    static ReportWindows::Hook installed;
    return installed;
}

} // namespace

void ReportWindows::showModal(QWidget *window)
{
    if (!window)
        return;
    if (hook()) {
        hook()(window, true);
        return;
    }
    execModal(window);
}

void ReportWindows::showModeless(QWidget *window)
{
    if (!window)
        return;
    if (hook()) {
        hook()(window, false);
        return;
    }
    window->show();
    window->raise();
}

void ReportWindows::setHook(Hook installed)
{
    hook() = std::move(installed);
}

} // namespace qelm
