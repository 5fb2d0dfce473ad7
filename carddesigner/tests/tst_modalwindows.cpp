// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/cards/frmselector.h"
#include "carddesigner/cards/frmextfields.h"
#include "carddesigner/printing/frmprintpreview.h"
#include "carddesigner/sheets/frmsheetprintproperties.h"
#include "carddesigner/designer/frmobjectorder.h"
#include "carddesigner/designer/frmitemproperties.h"

#include "modalwalk.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        test::walkModalWindows({
            {QStringLiteral("frmSheetProperties"), test::madeBare<frmSheetProperties>()},
            {QStringLiteral("frmSelector"), test::madeBare<frmSelector>()},
            {QStringLiteral("frmExtFields"), test::madeBare<frmExtFields>()},
            {QStringLiteral("frmPrintPreview"), test::madeBare<frmPrintPreview>()},
            {QStringLiteral("frmSheetPrintProperties"), test::madeBare<frmSheetPrintProperties>()},
            {QStringLiteral("frmObjectOrder"), test::madeBare<frmObjectOrder>()},
            {QStringLiteral("frmItemProperties"), test::madeBare<frmItemProperties>()},
        });
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
