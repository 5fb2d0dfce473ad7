/*
 * Starts the card program: settles the program-wide flags, checks the required components, then
 * shows a splash that later loads and shows the main window. The splash's callback and the
 * check-run report both refer to the local window pointer, which stays in place until the event
 * loop has ended. When an environment variable names a report file, the program writes one line
 * about its window and closes it.
 */
#include "appglobals.h"
#include "cardapp/frmmain.h"
#include "cardapp/frmsplash.h"
#include "cardapp/modgeneral.h"

#include "carddesigner/sheets/ctlpagecontainer.h"
#include "clsalpha.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace qelm;
using namespace qelm::cardapp;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(modGeneral::appTitle());
    QCoreApplication::setApplicationVersion(modGeneral::versionText());

    std::unique_ptr<frmMain> window;
    bool carryOn = true;
    trapErrors(QStringLiteral("Main"), [&] {
        // The splash reads this flag in its constructor and the components check reads the
        // development flag, so both are set first.
        modGeneral::setUseLayeredWindows(clsAlpha::translucencyAvailable());
        modGeneral::ReadDevelopmentSwitch(QCoreApplication::arguments());
        // A failed check still shows its message in development mode, but the start goes on.
        if (!modGeneral::CheckRequiredComponents() && !modGeneral::DevelopmentMode())
            carryOn = false;
    });
    if (!carryOn)
        return 1;

    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<frmMain>();
    // Queued, so the code that emits closed returns to the event loop before quit runs.
    QObject::connect(window.get(), &frmMain::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // No delete is needed here: the splash sets WA_DeleteOnClose and closes itself after the
    // hand-over.
    auto *splash = new frmSplash([&window] {
        trapErrors(QStringLiteral("frmSplash::ShowMainWindow"), [&window] {
            window->Form_Load();
            window->show();
        });
    });
    splash->show();
    // A check run (the tests under Xvfb): say what the window shows, then end.
    const QString reportPath = qEnvironmentVariable("QELM_CARDOLA_REPORT");
    if (!reportPath.isEmpty()) {
        QObject::connect(window.get(), &frmMain::activated, window.get(), [&window, reportPath] {
            QTimer::singleShot(500, window.get(), [&window, reportPath] {
                const auto shown = [](QWidget *w) {
                    return QString::fromLatin1(w->isVisible() ? "visible" : "hidden");
                };
                QWidget *pageHost = window->Page->parentWidget();
                const QString page = pageHost && window->Page->isVisibleTo(pageHost)
                                         ? QStringLiteral("visible")
                                         : QStringLiteral("placed");
                // The first arg call fills %1 to %3, the count takes %4, and the last call fills
                // %5 to %7.
                const QString line =
                    QStringLiteral("title=%1|window=%2|tree=%3|nodes=%4|page=%5|data=%6|"
                                   "company=%7\n")
                        .arg(window->windowTitle(), shown(window.get()), shown(window->tvwMenu))
                        .arg(window->tvwMenu->topLevelItemCount())
                        .arg(page,
                             window->Page->DataInstance() ? QStringLiteral("set")
                                                          : QStringLiteral("none"),
                             window->Page->CompID());
                // Nobody is there to answer a box in a check run: a failure is logged.
                try {
                    writeWholeFile(reportPath, line.toUtf8(), QStringLiteral("Cardola check run"));
                } catch (const VbError &e) {
                    // The VbError of a failed write ends here, so the close below still runs.
                    qWarning("%s", qPrintable(e.text()));
                }
                window->close();
            });
        });
    }
    const int code = app.exec();
    // The main window is destroyed before the globals are reset.
    window.reset();
    resetAppGlobals();
    return code;
}
