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

// Names seven window types of the card designer as template arguments and passes them to the
// shared modal walk of modalwalk.h in a single test.
class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        // The template list is the whole coverage: a window type not named here is not walked by
        // this test.
        test::walkModalWindows(
            test::windowsMadeBare<frmSheetProperties, frmSelector, frmExtFields, frmPrintPreview,
                                  frmSheetPrintProperties, frmObjectOrder, frmItemProperties>());
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
