/*
 * Turns a type name into its symbology by exact comparisons in turn; for None, the fallthrough,
 * BarcodeVectorizer::vectorize() lays out nothing.
 */
#include "barcodesymbology.h"

namespace qelm {

BarcodeSymbology symbologyFromName(const QString &name)
{
    if (name == QLatin1String("Code39"))
        return BarcodeSymbology::Code39;
    if (name == QLatin1String("Code128"))
        return BarcodeSymbology::Code128;
    if (name == QLatin1String("EAN13"))
        return BarcodeSymbology::EAN13;
    if (name == QLatin1String("EAN8"))
        return BarcodeSymbology::EAN8;
    return BarcodeSymbology::None;
}

} // namespace qelm
