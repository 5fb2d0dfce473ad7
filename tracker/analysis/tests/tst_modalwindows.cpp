// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "frmswipestatusbrowser.h"
#include "frmdataeditor.h"
#include "frmdayview.h"
#include "frminout.h"
#include "frmswipestatuseditor.h"

#include "analysisfixture.h"
#include "rtvpreferences.h"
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
        // The windows read the staff database as they are made.
        analysistest::StaffDatabase database;
        database.openShared();
        RtvPreferences::setLastRtvDB(database.location());
        test::walkModalWindows(test::windowsMadeBare<frmSwipeStatusBrowser, frmDataEditor,
                                                     frmDayView, frmInOut, frmSwipeStatusEditor>());
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
