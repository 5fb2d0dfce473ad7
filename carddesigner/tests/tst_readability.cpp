// The card designer's windows on the reference layout, checked for text that
// does not fit, boxes too low for their font and overlaps.

#include "carddesigner/cards/frmextfields.h"
#include "carddesigner/cards/frmselector.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/frmobjectorder.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/printing/frmprintpreview.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "carddesigner/sheets/frmsheetprintproperties.h"
#include "carddesigner/layout/sheetscale.h"
#include "referencelayout.h"

#include "platform/core/componentregistry.h"

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace cardwindows {

using namespace qelm::cardola;

struct CardWindows
{
    CardWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        library().DevMode = false;
        cardtest::setReference(*library().CurrentPageLayout());
    }
};

} // namespace cardwindows

QELM_WINDOW(ctlPageContainer)
{
    auto *w = qobject_cast<QWidget *>(
        qelm::CreateObject(QStringLiteral("Qelm_Cardola.ctlPageContainer")));
    w->resize(900, 700);
    return w;
}
QELM_WINDOW(frmExtFields)
{
    return new qelm::cardola::frmExtFields;
}
QELM_WINDOW(frmSelector)
{
    return new qelm::cardola::frmSelector;
}
QELM_WINDOW(frmItemProperties)
{
    // Sized at its first showing to the card it designs, as the sheet
    // container opens it.
    auto *w = new qelm::cardola::frmItemProperties;
    const auto life =
        qelm::cardola::SheetScale::of(*qelm::cardola::library().CurrentPageLayout(), 10);
    w->CardWidth = life.iWidth;
    w->CardHeight = life.iHeight;
    return w;
}
QELM_WINDOW(frmObjectOrder)
{
    return new qelm::cardola::frmObjectOrder;
}
QELM_WINDOW(frmSheetProperties)
{
    return new qelm::cardola::frmSheetProperties;
}
QELM_WINDOW(frmPrintPreview)
{
    return new qelm::cardola::frmPrintPreview;
}
QELM_WINDOW(frmSheetPrintProperties)
{
    auto *w = new qelm::cardola::frmSheetPrintProperties;
    w->SetupForm(3, 7);
    return w;
}

QELM_WINDOW_CHECK(cardwindows::CardWindows)
