/*
 * Fills gaps in the barcode settings for the dialog and judges a text before it is accepted,
 * borrowing the EAN encoder's own checks.
 */
#include "barcodesettings.h"

#include "eanencoder.h"

#include <platform/core/vberror.h>

namespace qelm {

BarcodeSettings BarcodeSettings::forDialog() const
{
    // Works on a copy, so the stored settings keep their gaps.
    BarcodeSettings s = *this;
    if (s.barcodeString.isEmpty())
        s.barcodeString = QStringLiteral("Default");
    if (s.barcodeHeight == 0)
        s.barcodeHeight = 400;
    if (s.barcodeType.isEmpty())
        s.barcodeType = QStringLiteral("Code39");
    return s;
}

QString BarcodeSettings::refusal(const QString &type, const QString &text)
{
    if (type == QLatin1String("Code39") && text.size() > 12)
        return QStringLiteral("Barcode length cannot be more than 12 characters");
    if (type == QLatin1String("Code128") && text.size() > 18)
        return QStringLiteral("Barcode length cannot be more than 18 characters");
    // A trial encoding: the result is dropped and an error's description becomes the answer. A
    // type matched by none of these tests passes.
    if (type == QLatin1String("EAN13") || type == QLatin1String("EAN8")) {
        try {
            if (type == QLatin1String("EAN13"))
                EanEncoder::encodeEan13(text);
            else
                EanEncoder::encodeEan8(text);
        } catch (const VbError &e) {
            return e.description();
        }
    }
    return QString();
}

const TypedNumber &BarcodeSettings::heightBox()
{
    // Built on the first call and kept, so the reference stays valid.
    static const TypedNumber box(QStringLiteral("Barcode Height"),
                                 QStringLiteral("a whole bar height"), 1, 32767, 0);
    return box;
}

} // namespace qelm
