// The barcode control and its properties dialog, checked for text that does
// not fit, boxes too low for their font and overlaps.

#include "ctlbarcode.h"
#include "frmproperties.h"

#include "readability.h"
#include "testmain.h"

namespace barcodewindows {
struct BarcodeWindows
{
};
} // namespace barcodewindows

QELM_WINDOW(ctlBarcode)
{
    return new qelm::ctlBarcode;
}
QELM_WINDOW(frmProperties)
{
    return new qelm::frmProperties;
}

QELM_WINDOW_CHECK(barcodewindows::BarcodeWindows)
