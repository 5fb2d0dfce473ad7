// The swipe monitor's windows, checked for text that does not fit, boxes too
// low for their font and overlaps.

#include "monitor/ctlrxqd.h"
#include "monitor/frmmain.h"
#include "monitor/frmsplash.h"
#include "monitor/frmtimeeditor.h"
#include "monitor/modgeneral.h"
#include "monitor/modpreferences.h"

#include "reportdesigner/datawizard/cnnwizard.h"
#include "reportdesigner/datawizard/frmconnection.h"

#include "comports.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/trayicon.h"
#include "testsupport.h"

#include <QPushButton>
#include <QTemporaryDir>

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace monitorwindows {

struct MonitorWindows
{
    MonitorWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        qelm::glimmet::modGeneral::setRxqModeOnly(false);
        qelm::FakeTrayIcon::install();
        for (int port = 1; port <= 4; ++port)
            qelm::ComPorts::setDevicePath(port, dir.filePath(QStringLiteral("absent%1").arg(port)));
        const QString path = dir.filePath(QStringLiteral("staff.mdb"));
        qelm::test::makeStaffDatabase(path);
        qelm::glimmet::modPreferences::setLastDB(path);
    }
    QTemporaryDir dir;
};

} // namespace monitorwindows

QELM_WINDOW(frmMain)
{
    return new qelm::glimmet::frmMain;
}
// The face of Glimmet /RxqMode: the time-recorder panels only.
QELM_WINDOW(RxqModeMain)
{
    qelm::glimmet::modGeneral::setRxqModeOnly(true);
    auto *w = new qelm::glimmet::frmMain;
    qelm::glimmet::modGeneral::setRxqModeOnly(false);
    return w;
}
QELM_WINDOW(ctlRxqD)
{
    return new qelm::glimmet::ctlRxqD;
}
QELM_WINDOW(frmTimeEditor)
{
    return new qelm::glimmet::frmTimeEditor;
}
QELM_WINDOW(frmSplash)
{
    return new qelm::glimmet::frmSplash(
        false, false, [] {}, false);
}

// The Server button's Connection Properties window, owned by the monitor's
// window as the button opens it: the monitor's style must not reach it.
QELM_WINDOW(frmConnectionOverMonitor)
{
    auto *monitor = new qelm::glimmet::frmMain;
    monitor->show();
    auto *connection = new qelm::quillet::frmConnection(monitor);
    QObject::connect(connection, &QObject::destroyed, monitor, &QObject::deleteLater);
    return connection;
}

// A morning's swipes of cards the database does not know: the swipe log
// holds more lines than it shows and is read at its newest.
QELM_WINDOW(frmMainAfterAMorningOfSwipes)
{
    auto *monitor = new qelm::glimmet::frmMain;
    for (int n = 1; n <= 40; ++n)
        monitor->extSwipe_DataReceived(QStringLiteral("CARD%1").arg(n, 4, 10, QLatin1Char('0')));
    return monitor;
}

// The Server button's connection window: Test Connection answers in a box
// over it, not only in the swipe log behind it.
QELM_MESSAGE_BOXES(TestConnectionOverMonitor)
{
    qelm::glimmet::frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const qelm::quillet::CnnWizard::DialogRunner previous =
        qelm::quillet::CnnWizard::setDialogRunner([&](qelm::quillet::frmConnection &dialog) {
            qelm::quillet::ConnectionSettings file;
            file.file = qelm::glimmet::modPreferences::LastDB();
            dialog.setSettings(file);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            if (QTest::qWaitForWindowActive(&dialog))
                boxes.press(dialog.findChild<QPushButton *>(QStringLiteral("cmdTest")));
            return false;
        });
    window.cmdDBServer_Click();
    qelm::quillet::CnnWizard::setDialogRunner(previous);
}

// Closing the monitor's window asks whether to stop it; Cancel keeps it.
QELM_MESSAGE_BOXES(StopQuestion)
{
    qelm::glimmet::frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    boxes.addAnswers({QStringLiteral("cancel")});
    window.close();
    QVERIFY(window.isVisible());
    QCOMPARE(boxes.shown().size(), 1);
}

QELM_WINDOW_CHECK(monitorwindows::MonitorWindows)
