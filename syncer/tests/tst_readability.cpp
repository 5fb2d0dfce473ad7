// The synchroniser's windows, checked for text that does not fit, boxes too
// low for their font and overlaps.

#include "diagnosticlog.h"
#include "frmclient.h"
#include "frmdebug.h"
#include "frmserver.h"
#include "frmswipestatus.h"
#include "frmtest.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/trayicon.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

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
// With the developer button that "--developer" shows.
QELM_WINDOW(FrmClientForADeveloper)
{
    auto *client = new qelm::fennix::FrmClient(false);
    client->setDeveloperMode(true);
    return client;
}
// The test window "--test-window" shows, with a few lines of status.
QELM_WINDOW(FrmTest)
{
    auto *test = new qelm::fennix::FrmTest;
    test->txtFile()->setText(QStringLiteral("/home/office/.local/share/Qelm/20261215-1.sync"));
    return test;
}
QELM_WINDOW(FrmDebug)
{
    return new qelm::fennix::FrmDebug(&syncerwindows::log());
}
// The diagnostics window as the server's face shows it in diagnostic mode:
// twice as wide as the face, beside it, holding more lines than it shows.
QELM_WINDOW(FrmDebugBesideTheServer)
{
    auto *server = new qelm::fennix::FrmServer(true);
    for (int n = 1; n <= 60; ++n)
        server->diagnostics()->WriteLine(
            QStringLiteral("Client connected from 10.0.0.%1 and authenticated").arg(n));
    server->show();
    qelm::fennix::FrmDebug *debug = server->debugWindow();
    QObject::connect(debug, &QObject::destroyed, server, &QObject::deleteLater);
    return debug;
}

namespace syncerwindows {

// The toast shown as the client shows it, read where its slide up stops.
QWidget *toastAtRest(qelm::fennix::FrmSwipeStatus *toast)
{
    toast->show();
    if (!QTest::qWaitFor([toast] { return !toast->slidingUp(); }, 20000))
        qWarning("the toast never stopped sliding up");
    return toast;
}

} // namespace syncerwindows

QELM_WINDOW(FrmSwipeStatus)
{
    return syncerwindows::toastAtRest(new qelm::fennix::FrmSwipeStatus(
        QStringLiteral("Last sync 15/12/2026 04:00:00: 12 swipes sent"),
        QStringLiteral("The server at 10.0.0.5 did not answer")));
}

// On a wide desktop the toast is a ninth of it, too low for three wrapped
// lines at its first height.
QELM_WINDOW(FrmSwipeStatusOnAWideDesktop)
{
    return syncerwindows::toastAtRest(new qelm::fennix::FrmSwipeStatus(
        QStringLiteral("Last sync 15/12/2026 04:00:00: 12 swipes sent"),
        QStringLiteral("The server at 10.0.0.5 did not answer"),
        QRectF(0, 0, 1366 * 15, 768 * 15)));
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

// The client's Add New Scheduled Time button asks for the time in an input box.
QELM_MESSAGE_BOXES(ScheduledTimeInput)
{
    qelm::fennix::FrmClient client(true);
    client.show();
    QVERIFY(QTest::qWaitForWindowActive(&client));
    const auto buttons = client.findChildren<QPushButton *>();
    const auto add = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton *b) {
        return b->text() == QLatin1String("Add New Scheduled Time");
    });
    QVERIFY(add != buttons.end());
    boxes.addAnswers({QStringLiteral("07:30")});
    QTest::mouseClick(*add, Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text,
             QStringLiteral("Please Enter Scheduled Synchronisation Time Below"));
    QCOMPARE(client.scheduleEntries().last(), QStringLiteral("07:30"));
}

QELM_WINDOW_CHECK(syncerwindows::SyncerWindows)
