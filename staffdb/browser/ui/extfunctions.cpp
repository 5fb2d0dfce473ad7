/*
 * Opens the overtime browser on behalf of another program, which creates the class by its
 * registered name. The caller's object is first turned into a connection, and only then is the
 * window built, given its settings and run modally.
 */
#include "extfunctions.h"

#include "frmglobalovertimebrowser.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/connectionsource.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"

QELM_REGISTER_COMPONENT("Qelm_KdlCore.ExtFunctions", qelm::kdl::ExtFunctions)

namespace qelm::kdl {

ExtFunctions::ExtFunctions(QObject *parent) : QObject(parent) {}

void ExtFunctions::LoadOvertimeBrowser(QObject *DataConn, const QString &CompID)
{
    db::Connection *connection = nullptr;
    // Two failures are told apart: an object that is refused with a VbError shows that error's
    // text, while a null result gets the fixed message.
    try {
        connection =
            db::connectionFrom(DataConn, QStringLiteral("ExtFunctions.LoadOvertimeBrowser"));
    } catch (const VbError &e) {
        MsgBox(e.text(), vbExclamation);
        return;
    }
    if (!connection) {
        MsgBox(QStringLiteral("No Data Connection"), vbOKOnly);
        return;
    }
    trapErrors(QStringLiteral("ExtFunctions::LoadOvertimeBrowser"), [&] {
        // Lives on the stack, so it must be set up before execModal and is destroyed once that
        // returns.
        frmGlobalOvertimeBrowser window;
        window.SetDataConn(connection);
        window.ovCompanyID = CompID;
        window.BrowserMode = 2;
        execModal(&window);
    });
}

} // namespace qelm::kdl
