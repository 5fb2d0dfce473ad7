#pragma once

#include <QString>

namespace qelm {

// The four settings the properties dialog edits, and its checks of them.
struct BarcodeSettings
{
    bool includeText = false;
    QString barcodeString;
    qint16 barcodeHeight = 0;
    QString barcodeType;

    bool operator==(const BarcodeSettings &other) const = default;

    // The settings the dialog is filled with: "Default" for an empty text,
    // 400 for a zero height, "Code39" for an empty type.
    BarcodeSettings forDialog() const;

    // Why the dialog refuses these entries, or an empty text when they pass.
    // The text is checked by the symbology named exactly as typed (its length
    // for Code 39 and Code 128; length, digits and a given check digit for
    // EAN); the height must read as a number within 16 bits.
    static QString refusal(const QString &type, const QString &text, const QString &heightText);
    // The height text as the nearest whole number, a half to the even one;
    // false when it is not a number or does not fit 16 bits.
    static bool heightFromText(const QString &heightText, qint16 *height);
    // The general numeric test: blanks around, a sign, digits with a decimal
    // point, an exponent.
    static bool isNumeric(const QString &text);
};

} // namespace qelm
