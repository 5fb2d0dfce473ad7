#include "monitor/frmmain.h"
#include "monitor/frmsplash.h"
#include "monitor/modgeneral.h"

#include "platform/errortrap.h"

#include <QApplication>

using namespace qelm;
using namespace qelm::glimmet;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Glimmet"));
    QCoreApplication::setApplicationVersion(modGeneral::versionText());
    // The window lives on in the tray when hidden; the program ends when the
    // window closes for good.
    QApplication::setQuitOnLastWindowClosed(false);

    modGeneral::setUseLayeredWindows(modGeneral::desktopShowsOpacity());
    modGeneral::setRxqModeOnly(modGeneral::commandLineHasRxqMode(QCoreApplication::arguments()));

    frmMain window;
    QObject::connect(&window, &frmMain::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A door that refused to start (another holds its folder) closed with
    // its folder's queue unclaimed: it ends with 1.
    int refused = 0;
    QObject::connect(&window, &frmMain::closed, &app, [&window, &refused] {
        const SwipeQueue *queue = window.swipeQueue();
        refused = !modGeneral::RxqModeOnly() && queue && !queue->claimed() ? 1 : 0;
    });
    auto *splash = new frmSplash(modGeneral::RxqModeOnly(), modGeneral::UseLayeredWindows(),
                                 [&window] { window.showAfterSplash(); });
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    const int code = app.exec();
    return code != 0 ? code : refused;
}
