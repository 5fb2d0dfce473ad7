#pragma once

#include <QString>

namespace qelm {

// The symbologies of the barcode control; the numbers are those of the
// published enumeration BarcodeTypes.
enum class BarcodeSymbology { None = 0, Code39 = 1, Code128 = 2, EAN8 = 3, EAN13 = 4 };

// Names travel as text and are compared exactly ("Code39", "Code128", "EAN13",
// "EAN8"); any other text, another letter case included, selects None.
BarcodeSymbology symbologyFromName(const QString &name);

} // namespace qelm
