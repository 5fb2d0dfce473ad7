// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "frmpayrollbrowser.h"
#include "frmbonusedit.h"
#include "frmstaffbrowser.h"
#include "frmabsenceedit.h"
#include "frmstafftransfer.h"
#include "frmdepusers.h"
#include "frmcompany.h"
#include "frmbonusbrowser.h"
#include "frmlinks.h"
#include "frmdepartmentbrowser.h"
#include "frmeditlookuptables.h"
#include "frmabsenttypebrowser.h"

#include "modalwalk.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

// Passes the folder's modal windows, named as template arguments, to one shared walk that checks
// each answers without a person present. The list is kept by hand, so a new modal window is
// covered only once its header and its type are added here. No database is filled beforehand.
class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        test::walkModalWindows(
            test::windowsMadeBare<frmPayrollBrowser, frmBonusEdit, frmStaffBrowser, frmAbsenceEdit,
                                  frmStaffTransfer, frmDepUsers, frmCompany, frmBonusBrowser,
                                  frmLinks, frmDepartmentBrowser, frmEditLookupTables,
                                  frmAbsentTypeBrowser>());
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
