/*
 * Builds and parses the text that holds a barcode item's settings. Reading goes by the name on
 * each line, so order does not matter and settings without a line keep their values. One delimiter
 * is added at each end on writing and at most one taken off each end on reading, which preserves
 * any "#" within the text.
 */
#include "barcodetag.h"

#include "platform/core/vbrt.h"

#include <QRegularExpression>
#include <QStringList>

namespace qelm::cardola {

namespace {

bool isNumeric(const QString &text)
{
    // Blank text is settled first; for the rest the conversion itself decides, its error meaning
    // no number.
    if (text.trimmed().isEmpty())
        return false;
    try {
        vb::CDbl(text);
        return true;
    } catch (const VbError &) {
        return false;
    }
}

} // namespace

QString BarcodeItemTag::forInsertion(const QString &barcodeString, const QString &barcodeType)
{
    // A given text goes in unchanged: "#A#" reads back as "A".
    return QStringLiteral("IncludeText=False") + crLf + QStringLiteral("BarcodeString=")
           + (barcodeString.isEmpty() ? QStringLiteral("#Cardola#") : barcodeString) + crLf
           + QStringLiteral("BarcodeHeight=400") + crLf + QStringLiteral("BarcodeType=")
           + (barcodeType.isEmpty() ? QStringLiteral("Code128") : barcodeType);
}

void BarcodeItemTag::read(const QString &tag)
{
    // CR LF stands first in the pattern so that the pair counts as one break.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : tag.split(lineBreak)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (name == QLatin1String("IncludeText")) {
            includeText = value.startsWith(QLatin1String("Tru"));
        } else if (name == QLatin1String("BarcodeString")) {
            // The text sits between its two delimiters, which it may hold too.
            QString inner = value;
            // Each end is handled separately, so a missing delimiter does no harm and "##12##"
            // gives "#12#".
            if (inner.startsWith(QLatin1Char('#')))
                inner.remove(0, 1);
            if (inner.endsWith(QLatin1Char('#')))
                inner.chop(1);
            barcodeString = inner;
        } else if (name == QLatin1String("BarcodeHeight")) {
            // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
            barcodeHeight = vb::Round(vb::Val(value));
        } else if (name == QLatin1String("BarcodeType")) {
            // A type of "128" is numeric and becomes empty, while "Code128" is kept.
            barcodeType = isNumeric(value) ? QString() : vb::Trim(value);
        }
    }
}

QString BarcodeItemTag::text() const
{
    // The cast cuts off a fraction, so a height set directly to 400.7 is written as 400.
    return QStringLiteral("IncludeText=")
           + (includeText ? QStringLiteral("True") : QStringLiteral("False")) + crLf
           + QStringLiteral("BarcodeString=#") + barcodeString + QStringLiteral("#") + crLf
           + QStringLiteral("BarcodeHeight=") + QString::number(qint64(barcodeHeight)) + crLf
           + QStringLiteral("BarcodeType=") + vb::Trim(barcodeType);
}

} // namespace qelm::cardola
