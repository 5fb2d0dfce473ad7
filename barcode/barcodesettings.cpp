#include "barcodesettings.h"

#include "eanencoder.h"

#include <platform/core/vberror.h>

#include <QRegularExpression>

#include <cmath>

namespace qelm {

BarcodeSettings BarcodeSettings::forDialog() const
{
    BarcodeSettings s = *this;
    if (s.barcodeString.isEmpty())
        s.barcodeString = QStringLiteral("Default");
    if (s.barcodeHeight == 0)
        s.barcodeHeight = 400;
    if (s.barcodeType.isEmpty())
        s.barcodeType = QStringLiteral("Code39");
    return s;
}

QString BarcodeSettings::refusal(const QString &type, const QString &text,
                                 const QString &heightText)
{
    if (type == QLatin1String("Code39") && text.size() > 12)
        return QStringLiteral("Barcode length cannot be more than 12 characters");
    if (type == QLatin1String("Code128") && text.size() > 18)
        return QStringLiteral("Barcode length cannot be more than 18 characters");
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
    if (!isNumeric(heightText))
        return QStringLiteral("Barcode Height must be a numeric value");
    qint16 height = 0;
    if (!heightFromText(heightText, &height))
        return QStringLiteral("Barcode Height must be between -32768 and 32767");
    return QString();
}

bool BarcodeSettings::heightFromText(const QString &heightText, qint16 *height)
{
    if (!isNumeric(heightText))
        return false;
    const double value = std::nearbyint(heightText.trimmed().toDouble());
    if (!(value >= -32768.0 && value <= 32767.0))
        return false;
    *height = qint16(value);
    return true;
}

bool BarcodeSettings::isNumeric(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

} // namespace qelm
