// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "frmsecurityuser.h"
#include "frmcompanyselector.h"
#include "frmpreferences.h"
#include "frmplrbrowser.h"

#include "modalwalk.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardapp;

class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        test::walkModalWindows(test::windowsMadeBare<frmSecurityUser, frmCompanySelector,
                                                     frmPreferences, frmPlrBrowser>());
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
