#include "monitor/frmmain.h"
#include "monitor/frmsplash.h"
#include "monitor/modgeneral.h"

#include "platform/core/stopsignals.h"
#include "platform/errortrap.h"

#include <QApplication>

using namespace qelm;
using namespace qelm::glimmet;

namespace {

// TERM, INT and HUP (a service manager's stop, Ctrl+C, a terminal closed)
// are caught before the libraries' own start-up code runs, which takes a
// good part of the program's first tenth of a second: one that comes then
// is kept, and acted on once the event loop runs, so the door ends in order
// even when stopped as it starts. Only the loading of the libraries comes
// before (main catches them again, for a loader that runs no such entry).
void catchStopSignalsEarly(int, char **, char **)
{
    StopSignals::catchFromNow();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const earlyCatch)(int, char **,
                                                                       char **) =
    catchStopSignalsEarly;

} // namespace

int main(int argc, char *argv[])
{
    StopSignals::catchFromNow();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Glimmet"));
    QCoreApplication::setApplicationVersion(modGeneral::versionText());
    // The window lives on in the tray when hidden; the program ends when the
    // window closes for good.
    QApplication::setQuitOnLastWindowClosed(false);

    modGeneral::setUseLayeredWindows(modGeneral::desktopShowsOpacity());
    modGeneral::setRxqModeOnly(modGeneral::commandLineHasRxqMode(QCoreApplication::arguments()));

    // They close the window as its Exit does, in the event loop, so the
    // waiting swipes are offered once more and those left are named.
    StopSignals stops;
    frmMain window;
    QObject::connect(&stops, &StopSignals::received, &window,
                     [&window](int signal) { window.stopBySignal(StopSignals::name(signal)); });
    QObject::connect(&window, &frmMain::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    auto *splash = new frmSplash(modGeneral::RxqModeOnly(), modGeneral::UseLayeredWindows(),
                                 [&window] { window.showAfterSplash(); });
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    const int code = app.exec();
    // Only a door that refused to start (another holds its folder) ends
    // with 1: after any close, its queue has let the folder go.
    return code != 0 ? code : window.exitCode();
}
