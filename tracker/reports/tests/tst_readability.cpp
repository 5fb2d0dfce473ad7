// The report windows, checked for text that does not fit, boxes too low for
// their font and overlaps.

#include "reportsfixture.h"

#include "ctlreporter.h"
#include "frmprintoptions.h"
#include "frmrawreportpreview.h"
#include "tracker/reports/frmreportparameters.h"
#include "frmreportpreview.h"

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace reportwindows {

struct ReportWindows
{
    ReportWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        qputenv("QELM_PRINT_PDF", dir.path().toLocal8Bit());
        db.openShared();
    }
    QTemporaryDir dir;
    reportstest::StaffDatabase db;
};

} // namespace reportwindows

QELM_WINDOW(ctlReporter)
{
    return new qelm::ctlReporter;
}
QELM_WINDOW(frmPrintOptions)
{
    return new qelm::frmPrintOptions;
}
QELM_WINDOW(frmRawReportPreview)
{
    return new qelm::frmRawReportPreview;
}
QELM_WINDOW(frmReportParameters)
{
    return new qelm::frmReportParameters;
}
QELM_WINDOW(frmReportPreview)
{
    return new qelm::frmReportPreview;
}

QELM_WINDOW_CHECK(reportwindows::ReportWindows)
