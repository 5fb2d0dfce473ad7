// The attendance analysis windows, on a staff member with a day of swipes,
// checked for text that does not fit, boxes too low for their font and
// overlaps.

#include "analysisfixture.h"

#include "frmdataeditor.h"
#include "frmdayview.h"
#include "frminout.h"
#include "frmswipestatusbrowser.h"
#include "frmswipestatuseditor.h"
#include "rtvpreferences.h"
#include "trackerstate.h"

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace analysiswindows {

const QString Member = analysistest::guidFor(1);

struct AnalysisWindows
{
    AnalysisWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        db.addStaff(Member, QStringLiteral("Annabel Worthington-Smythe"));
        db.addShift(Member, QDate(2026, 1, 1), QDate(2026, 12, 31));
        db.addDay(Member, analysistest::Monday,
                  {QStringLiteral("08:29:00"), QStringLiteral("12:31:00"),
                   QStringLiteral("13:29:00"), QStringLiteral("17:59:00")});
        db.openShared();
        qelm::RtvPreferences::setLastRtvDB(db.location());
    }
    analysistest::StaffDatabase db;
};

} // namespace analysiswindows

QELM_WINDOW(frmDayView)
{
    auto *w = new qelm::frmDayView;
    w->LoadDayDetails(QStringLiteral("02/03/2026"), analysiswindows::Member, 0, false);
    return w;
}
QELM_WINDOW(frmDataEditor)
{
    return new qelm::frmDataEditor;
}
QELM_WINDOW(frmInOut)
{
    return new qelm::frmInOut;
}
QELM_WINDOW(frmSwipeStatusBrowser)
{
    return new qelm::frmSwipeStatusBrowser;
}
QELM_WINDOW(frmSwipeStatusEditor)
{
    return new qelm::frmSwipeStatusEditor;
}

QELM_WINDOW_CHECK(analysiswindows::AnalysisWindows)
