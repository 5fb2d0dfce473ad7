// Barcode texts of each symbology, from layouts and staff records: encoded or
// refused with the control's error.

#include "fuzzsupport.h"

#include "barcode/code128encoder.h"
#include "barcode/code39encoder.h"
#include "barcode/eanencoder.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString text = fuzz::text(data, size);
    fuzz::refusalIsClean([&] { Code39Encoder::encode(text, false); });
    fuzz::refusalIsClean([&] { Code39Encoder::encode(text, true); });
    fuzz::refusalIsClean([&] { Code128Encoder::encode(text); });
    fuzz::refusalIsClean([&] { EanEncoder::encodeEan13(text); });
    fuzz::refusalIsClean([&] { EanEncoder::encodeEan8(text); });
    return 0;
}
