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


class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        test::walkModalWindows({
            {QStringLiteral("frmPayrollBrowser"), test::madeBare<frmPayrollBrowser>()},
            {QStringLiteral("frmBonusEdit"), test::madeBare<frmBonusEdit>()},
            {QStringLiteral("frmStaffBrowser"), test::madeBare<frmStaffBrowser>()},
            {QStringLiteral("frmAbsenceEdit"), test::madeBare<frmAbsenceEdit>()},
            {QStringLiteral("frmStaffTransfer"), test::madeBare<frmStaffTransfer>()},
            {QStringLiteral("frmDepUsers"), test::madeBare<frmDepUsers>()},
            {QStringLiteral("frmCompany"), test::madeBare<frmCompany>()},
            {QStringLiteral("frmBonusBrowser"), test::madeBare<frmBonusBrowser>()},
            {QStringLiteral("frmLinks"), test::madeBare<frmLinks>()},
            {QStringLiteral("frmDepartmentBrowser"), test::madeBare<frmDepartmentBrowser>()},
            {QStringLiteral("frmEditLookupTables"), test::madeBare<frmEditLookupTables>()},
            {QStringLiteral("frmAbsentTypeBrowser"), test::madeBare<frmAbsentTypeBrowser>()},
        });
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
