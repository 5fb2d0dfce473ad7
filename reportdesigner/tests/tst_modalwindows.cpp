// Every modal window of the report generator answers an unattended run at
// once, through the platform's modal runner.

#include "designer/frmboxcoordinate.h"
#include "designer/frmcoordinate.h"
#include "formulaedit/frmformulaeditor.h"
#include "options/frmoptions.h"
#include "options/frmwizard.h"
#include "paramedit/frmaddreportparameter.h"
#include "paramedit/frmlookupsetup.h"
#include "paramedit/lookupdata.h"
#include "query/frmreportparameters.h"
#include "query/reportparameterprompt.h"
#include "sqlwindow/frmsqleditor.h"

#include "modalwalk.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        // Both factories below hold these two objects by reference, so they are declared ahead of
        // the map and must outlive the walk, which may make its windows at any point until it
        // returns.
        std::unique_ptr<LookupData> lookups = makeSharedLookupData();
        ReportParameterPrompt prompt;
        QMap<QString, test::DialogFactory> windows =
            test::windowsMadeBare<frmBoxCoordinate, frmCoordinate, frmFormulaEditor, frmOptions,
                                  frmWizard, frmAddReportParameter, frmSqlEditor>();
        // The constructor wants a LookupData, so this window cannot be made bare like the seven
        // above and gets a factory under its class name. A window with constructor arguments needs
        // the same treatment, as frmReportParameters does below.
        windows[QStringLiteral("frmLookupSetup")] = [&] {
            return std::unique_ptr<QDialog>(new frmLookupSetup(*lookups));
        };
        windows[QStringLiteral("frmReportParameters")] = [&] {
            return std::unique_ptr<QDialog>(new frmReportParameters(prompt));
        };
        test::walkModalWindows(windows);
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
