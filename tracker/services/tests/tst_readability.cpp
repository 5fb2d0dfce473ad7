// The tracker's preferences and wallpaper windows, checked for text that
// does not fit, boxes too low for their font and overlaps.

#include "tracker/core/tests/fixture.h"

#include "frmpref.h"
#include "frmwallpaper.h"

#include "readability.h"
#include "testmain.h"

#include <QTemporaryDir>

// Named apart: the folder's tests are compiled together.
namespace servicewindows {

struct ServiceWindows
{
    ServiceWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        fixture::open(dir.filePath(QStringLiteral("staff.mdb")));
    }
    QTemporaryDir dir;
};

} // namespace servicewindows

QELM_WINDOW(frmPref)
{
    return new qelm::frmPref;
}
QELM_WINDOW(frmWallpaper)
{
    return new qelm::frmWallpaper;
}

QELM_WINDOW_CHECK(servicewindows::ServiceWindows)
