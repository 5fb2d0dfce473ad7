/*
 * Sends a dialog to the installed handler if there is one, else to the platform's modal loop; the
 * choice is made at each call.
 */
#include "designermodal.h"

#include "platform/modalwindow.h"

#include <QDialog>

namespace qelm::quillet {

namespace {

DesignerModal::Handler &handler()
{
    static DesignerModal::Handler installed;
    return installed;
}

} // namespace

void DesignerModal::run(QDialog &dialog)
{
    if (handler())
        handler()(dialog);
    else
        execModal(&dialog);
}

DesignerModal::Handler DesignerModal::install(Handler h)
{
    // Taken out before the overwrite so the caller can reinstall it.
    Handler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace qelm::quillet
