// Run under Xvfb with a tray host: minimises the monitor, checks that its icon
// is in a real tray and the window hidden, then restores it through the tray
// menu's default entry. Exits 0 when all held, else prints what failed.
#include "monitor/frmmain.h"

#include "platform/trayicon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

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
    // A balloon is Qt's own window beside the icon; the balloon timer's
    // step takes it away and empties the tip.
    window.ShowBalloon(1, QStringLiteral("Retrieval Status"),
                       QStringLiteral("No Synchronisations have Occured"), 5000);
    const auto balloonShown = [] {
        for (const QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits("QBalloonTip"))
                return true;
        }
        return false;
    };
    if (!waitFor(balloonShown, 3000))
        return failed("no balloon was shown at the icon");
    window.tmrBalloon_Timer();
    if (!waitFor([&] { return !balloonShown(); }, 1000))
        return failed("the balloon timer did not take the balloon away");
    if (!window.tray()->toolTip().isEmpty())
        return failed("the icon kept its tip after the balloon was taken away");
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
