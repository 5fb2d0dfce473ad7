// The report generator's control and designer windows, over a staff
// database, checked for text that does not fit, boxes too low for their
// font and overlaps.

#include "control/quilletocx.h"
#include "datawizard/extdataoptions.h"
#include "datawizard/frmconnection.h"
#include "datawizard/frmextdata.h"
#include "designer/frmboxcoordinate.h"
#include "designer/frmcoordinate.h"
#include "formulaedit/frmformulaeditor.h"
#include "options/frmoptions.h"
#include "options/frmwizard.h"
#include "paramedit/frmaddreportparameter.h"
#include "paramedit/frmlookupsetup.h"
#include "paramedit/lookupdata.h"
#include "query/frmreportparameters.h"
#include "query/reportdatacontext.h"
#include "query/reportparameterprompt.h"
#include "render/quilletstate.h"
#include "sqlwindow/frmsqleditor.h"

#include "platform/core/connection.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace designerwindows {

using namespace qelm::quillet;

// Sets up what the windows need while they are checked: a locale, an application path and a staff
// database lent to the shared clsData. Members are destroyed in reverse order, so the connection
// goes before the folder that holds its file.
struct DesignerWindows
{
    DesignerWindows()
    {
        // Fixed so that dates and numbers, and with them the text widths being measured, do not
        // depend on the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        quilletState().appPath = dir.path();
        const QString path = dir.filePath(QStringLiteral("staff.mdb"));
        connection = qelm::test::makeStaffDatabase(path);
        clsData::shared().setRDDataConnection(connection.get());
    }
    // Runs before the members are destroyed, so clsData drops its raw pointer while the connection
    // still exists.
    ~DesignerWindows() { clsData::shared().setRDDataConnection(nullptr); }
    QTemporaryDir dir;
    std::unique_ptr<qelm::db::Connection> connection;
};

// Built on first use and kept until the program ends, because the windows are given a reference or
// a pointer to it.
LookupData &lookups()
{
    static std::unique_ptr<LookupData> data = makeSharedLookupData();
    return *data;
}

ReportParameterPrompt &prompt()
{
    static ReportParameterPrompt p;
    // Set on each call, so a window starts from type 0 even if an earlier one changed the shared
    // prompt.
    p.setReportParameterType(0);
    return p;
}

} // namespace designerwindows

QELM_WINDOW(QuilletOCX)
{
    // As a host places it.
    auto *w = new qelm::quillet::QuilletOCX;
    // Must come before the resize: in component mode the control keeps its icon size of 70 by 70.
    w->setCurrentMode(qelm::quillet::QuilletOCX::DesignerMode);
    w->resize(900, 650);
    return w;
}
QELM_WINDOW(frmWizard)
{
    return new qelm::quillet::frmWizard;
}
QELM_WINDOW(frmOptions)
{
    return new qelm::quillet::frmOptions;
}
QELM_WINDOW(frmAddReportParameter)
{
    return new qelm::quillet::frmAddReportParameter;
}
QELM_WINDOW(frmLookupSetup)
{
    return new qelm::quillet::frmLookupSetup(designerwindows::lookups());
}
QELM_WINDOW(frmReportParameters)
{
    return new qelm::quillet::frmReportParameters(designerwindows::prompt());
}
QELM_WINDOW(frmFormulaEditor)
{
    return new qelm::quillet::frmFormulaEditor(nullptr, &designerwindows::lookups());
}
QELM_WINDOW(frmExtData)
{
    const QString folder = QDir::tempPath();
    return new qelm::quillet::frmExtData(
        qelm::quillet::ExtDataOptions::cardApplication(folder, folder, false));
}
QELM_WINDOW(frmConnection)
{
    return new qelm::quillet::frmConnection;
}
QELM_WINDOW(frmCoordinate)
{
    return new qelm::quillet::frmCoordinate;
}
QELM_WINDOW(frmBoxCoordinate)
{
    return new qelm::quillet::frmBoxCoordinate;
}
QELM_WINDOW(frmSqlEditor)
{
    return new qelm::quillet::frmSqlEditor;
}

QELM_WINDOW_CHECK(designerwindows::DesignerWindows)
