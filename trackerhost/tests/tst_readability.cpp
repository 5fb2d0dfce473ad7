// The tracker program's main window (the real tracker control on a default
// database) and its splash, checked for text that does not fit, boxes too
// low for their font and overlaps.

#include "trackerhost/frmmain.h"
#include "trackerhost/frmsplash.h"
#include "trackerhost/modgeneral.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"

#include "manualsplashclock.h"
#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace hostwindows {

struct HostWindows
{
    HostWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const QString path = qelm::joinPath(qelm::appFolder(), QStringLiteral("qelm_kdl.mdb"));
        QFile::remove(path);
        std::unique_ptr<QObject> maker(qelm::CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
        qelm::CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"), qelm::CallType::Method,
                         {path, true, false});
    }
};

} // namespace hostwindows

QELM_WINDOW(frmMain)
{
    return qelm::modGeneral::loadMainWindow(qelm::CommandLine()).release();
}
QELM_WINDOW(frmSplash)
{
    // A clock that runs only when told: on Qt's own timers the splash would
    // close and delete itself while it is being checked.
    return new qelm::frmSplash(
        false, [] {}, std::make_unique<ManualSplashClock>());
}

QELM_WINDOW_CHECK(hostwindows::HostWindows)
