#pragma once

#include "platform/core/typednumber.h"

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

    // Why the dialog refuses the barcode text, or an empty text when it
    // passes: checked by the symbology named exactly as typed (its length for
    // Code 39 and Code 128; length, digits and a given check digit for EAN).
    static QString refusal(const QString &type, const QString &text);
    // What the height box takes: the whole height of the bars the control
    // keeps (a 16-bit number), from 1 up; 0 stands for the default.
    static const TypedNumber &heightBox();
};

} // namespace qelm
