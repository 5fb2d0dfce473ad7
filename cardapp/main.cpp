#include "appglobals.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "modgeneral.h"

#include "carddesigner/sheets/ctlpagecontainer.h"
#include "clsalpha.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <QFile>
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
        modGeneral::setUseLayeredWindows(clsAlpha::translucencyAvailable());
        modGeneral::ReadDevelopmentSwitch(QCoreApplication::arguments());
        if (!modGeneral::CheckRequiredComponents() && !modGeneral::DevelopmentMode())
            carryOn = false;
    });
    if (!carryOn)
        return 1;

    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<frmMain>();
    QObject::connect(window.get(), &frmMain::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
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
                QFile file(reportPath);
                if (file.open(QIODevice::WriteOnly)) {
                    const auto shown = [](QWidget *w) { return w->isVisible() ? "visible" : "hidden"; };
                    file.write(QStringLiteral("title=%1|window=%2|tree=%3|nodes=%4|page=%5|"
                                              "data=%6|company=%7\n")
                                   .arg(window->windowTitle(), QString::fromLatin1(shown(window.get())),
                                        QString::fromLatin1(shown(window->tvwMenu)))
                                   .arg(window->tvwMenu->topLevelItemCount())
                                   .arg(window->Page->parentWidget() && window->Page->isVisibleTo(window->Page->parentWidget()) ? QStringLiteral("visible") : QStringLiteral("placed"),
                                        window->Page->DataInstance() ? QStringLiteral("set") : QStringLiteral("none"),
                                        window->Page->CompID())
                                   .toUtf8());
                }
                window->close();
            });
        });
    }
    const int code = app.exec();
    window.reset();
    resetAppGlobals();
    return code;
}
