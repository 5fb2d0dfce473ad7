/*
 * Tells the user that external data cannot be connected; the owner window is ignored and the
 * shared connection strings stay as they are.
 */
#include "extdata.h"

#include "modgeneral.h"

#include "platform/messageservice.h"

namespace qelm::cardapp {

void showExternalDataWizard(QWidget *owner)
{
    Q_UNUSED(owner);
    MsgBox(QStringLiteral("Connecting to external data is not available in this build."),
           vbInformation, modGeneral::appTitle());
}

} // namespace qelm::cardapp
