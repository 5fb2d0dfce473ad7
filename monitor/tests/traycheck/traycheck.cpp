// Run under Xvfb with a tray host: minimises the monitor, checks that its icon
// is in a real tray and the window hidden, then restores it through the tray
// menu's default entry. Exits 0 when all held, else prints what failed.
#include "monitor/frmmain.h"

#include "platform/trayicon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdio>
#include <functional>

using namespace qelm;
using namespace qelm::glimmet;

namespace {
bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

int failed(const char *what)
{
    std::fprintf(stderr, "traycheck: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QELM_UNATTENDED", "1");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
        return failed("no system tray on this display");

    frmMain window;
    window.showAfterSplash();
    if (!waitFor([&] { return window.isVisible(); }))
        return failed("the window was not shown");
    window.setWindowState(Qt::WindowMinimized);
    if (!waitFor([&] { return !window.isVisible() && window.tray()->isVisible(); }))
        return failed("minimising did not put the icon in the tray");
    auto *tray = dynamic_cast<SystemTrayIcon *>(window.tray());
    if (!tray || !tray->isAvailable())
        return failed("the icon is not the system tray's");
    QAction *restore = window.trayMenu()->defaultAction();
    if (!restore || restore != window.mnuCTRL())
        return failed("the tray menu has no restore entry as its default");
    restore->trigger();
    if (!waitFor([&] { return window.isVisible() && !window.isMinimized(); }))
        return failed("the restore entry did not bring the window back");
    if (window.tray()->isVisible())
        return failed("the icon stayed in the tray after restoring");
    std::printf("traycheck: ok\n");
    return 0;
}
