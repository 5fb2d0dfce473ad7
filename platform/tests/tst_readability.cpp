// The platform's own test window through the folders' window check: its
// boxes (a rate bound to its gate, a note declared text) and its save,
// driven on each backend as a folder's QELM_NUMBER_SAVES driver does.

#include "ratewindow.h"

#include <QPushButton>

#include "readability.h"
#include "testmain.h"
#include "testsupport.h"

#include <memory>

namespace platformwindows {

using platformtests::RateWindow;

struct PlatformWindows
{
    PlatformWindows()
    {
        db.reset(qelm::test::ScratchDatabases::open(places.location(QStringLiteral("rates"))));
        platformtests::makeRates(*db);
        shared = db.get();
    }
    ~PlatformWindows() { shared = nullptr; }
    qelm::test::ScratchDatabases places;
    std::unique_ptr<qelm::db::Connection> db;
    static inline qelm::db::Connection *shared = nullptr;
};

} // namespace platformwindows

QELM_WINDOW(RateWindow)
{
    return new platformwindows::RateWindow(*platformwindows::PlatformWindows::shared,
                                           platformwindows::RateWindow::Save::ThroughTheGate);
}

QELM_NUMBER_SAVES(RateWindow)
{
    qelm::test::ScratchDatabases places(saves.backend());
    std::unique_ptr<qelm::db::Connection> db(
        qelm::test::ScratchDatabases::open(places.location(QStringLiteral("saved"))));
    platformtests::makeRates(*db);
    std::unique_ptr<platformwindows::RateWindow> window;
    saves.check(platformtests::savedRateBox(*db, window,
                                            platformwindows::RateWindow::Save::ThroughTheGate));
    window.reset();
}

QELM_WINDOW_CHECK(platformwindows::PlatformWindows)
