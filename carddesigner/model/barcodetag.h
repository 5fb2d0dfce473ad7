#pragma once

#include <QString>

namespace qelm::cardola {

// The line end of layout scripts and of the tags barcodes keep their settings in.
inline const QString crLf = QStringLiteral("\r\n");

// The settings a designer barcode item keeps in its Tag, four lines joined by
// CR LF with none after the last:
//     IncludeText=False
//     BarcodeString=#<text>#
//     BarcodeHeight=400
//     BarcodeType=Code128
// Read line by line, each line by its name, so a barcode text holding "#" or
// "=" comes back as it went in.
struct BarcodeItemTag
{
    bool includeText = false;
    QString barcodeString;
    double barcodeHeight = 400;
    QString barcodeType;

    // The Tag of a newly inserted item; an empty text stands for "#Cardola#"
    // (a given text carries its own delimiters), an empty type for Code128.
    static QString forInsertion(const QString &barcodeString, const QString &barcodeType);

    // Reads the lines the tag holds over the values already here. Include
    // text is on only for a value beginning "Tru" exactly; the height is the
    // value's leading number rounded to a whole number, halves to even; a
    // numeric type reads as none, any other is trimmed.
    void read(const QString &tag);
    // The four lines; the height as a whole number, the type trimmed.
    QString text() const;

    bool operator==(const BarcodeItemTag &) const = default;
};

} // namespace qelm::cardola
