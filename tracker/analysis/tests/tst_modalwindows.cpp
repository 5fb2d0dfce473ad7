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
        test::walkModalWindows({
            {QStringLiteral("frmSwipeStatusBrowser"), test::madeBare<frmSwipeStatusBrowser>()},
            {QStringLiteral("frmDataEditor"), test::madeBare<frmDataEditor>()},
            {QStringLiteral("frmDayView"), test::madeBare<frmDayView>()},
            {QStringLiteral("frmInOut"), test::madeBare<frmInOut>()},
            {QStringLiteral("frmSwipeStatusEditor"), test::madeBare<frmSwipeStatusEditor>()},
        });
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
