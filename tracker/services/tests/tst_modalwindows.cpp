// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "frmwallpaper.h"
#include "frmpref.h"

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
        test::walkModalWindows(test::windowsMadeBare<frmWallpaper, frmPref>());
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
