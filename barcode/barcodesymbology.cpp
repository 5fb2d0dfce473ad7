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

QString symbologyName(BarcodeSymbology symbology)
{
    switch (symbology) {
    case BarcodeSymbology::Code39:
        return QStringLiteral("Code39");
    case BarcodeSymbology::Code128:
        return QStringLiteral("Code128");
    case BarcodeSymbology::EAN13:
        return QStringLiteral("EAN13");
    case BarcodeSymbology::EAN8:
        return QStringLiteral("EAN8");
    case BarcodeSymbology::None:
        break;
    }
    return QString();
}

} // namespace qelm
