#include "appglobals.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "modgeneral.h"

#include "clsalpha.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"

#include <QApplication>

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
    const int code = app.exec();
    window.reset();
    resetAppGlobals();
    return code;
}
