// The synchroniser's windows, checked for text that does not fit, boxes too
// low for their font and overlaps.

#include "diagnosticlog.h"
#include "frmclient.h"
#include "frmdebug.h"
#include "frmserver.h"
#include "frmswipestatus.h"

#include "platform/scriptedmessageservice.h"
#include "platform/trayicon.h"

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace syncerwindows {

struct SyncerWindows
{
    SyncerWindows() { qelm::FakeTrayIcon::install(); }
    qelm::ScopedMessageScript script;
};

qelm::fennix::DiagnosticLog &log()
{
    static qelm::fennix::DiagnosticLog diagnostics;
    return diagnostics;
}

} // namespace syncerwindows

QELM_WINDOW(FrmServer)
{
    return new qelm::fennix::FrmServer(true);
}
QELM_WINDOW(FrmClient)
{
    return new qelm::fennix::FrmClient(true);
}
QELM_WINDOW(FrmDebug)
{
    return new qelm::fennix::FrmDebug(&syncerwindows::log());
}
QELM_WINDOW(FrmSwipeStatus)
{
    return new qelm::fennix::FrmSwipeStatus(
        QStringLiteral("Last sync 15/12/2026 04:00:00: 12 swipes sent"),
        QStringLiteral("The server at 10.0.0.5 did not answer"));
}

// Exit on the server's window asks whether to stop the server; No keeps it.
QELM_MESSAGE_BOXES(StopServerQuestion)
{
    qelm::fennix::FrmServer server(true);
    server.show();
    QVERIFY(QTest::qWaitForWindowActive(&server));
    boxes.addAnswers({QStringLiteral("no")});
    QVERIFY(!server.cmdExit_Click());
    QCOMPARE(boxes.shown().size(), 1);
}

QELM_WINDOW_CHECK(syncerwindows::SyncerWindows)
