#include "pagemeasures.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace qelm::cardola::PageMeasures {

namespace {

std::optional<double> number(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> pagemeasuresWhole(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint32>::min()
        || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(rounded);
}

} // namespace

const QList<PaperSize> &paperSizes()
{
    static const QList<PaperSize> sizes{
        {QStringLiteral("A4"), QStringLiteral("210"), QStringLiteral("297")},
        {QStringLiteral("Letter"), QStringLiteral("215.9"), QStringLiteral("279.4")},
        {QStringLiteral("Legal"), QStringLiteral("215.9"), QStringLiteral("355.6")},
        {QStringLiteral("Executive"), QStringLiteral("184.1"), QStringLiteral("266.7")},
        {QStringLiteral("Custom"), QString(), QString()},
    };
    return sizes;
}

int paperIndexFor(qint32 widthTenths, qint32 heightTenths)
{
    const QLocale c = QLocale::c();
    const QList<PaperSize> &sizes = paperSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const PaperSize &size = sizes.at(i);
        if (size.width.isEmpty())
            continue;
        if (tenthsFromField(size.width, c) == widthTenths
            && tenthsFromField(size.height, c) == heightTenths)
            return i;
    }
    return int(sizes.size()) - 1;
}

std::optional<qint32> tenthsFromField(const QString &text, const QLocale &locale)
{
    const std::optional<double> value = number(text, locale);
    if (!value)
        return std::nullopt;
    return pagemeasuresWhole(*value * 10.0);
}

QString fieldFromTenths(qint32 tenths, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(tenths / 10.0, 'f', QLocale::FloatingPointShortest);
}

std::optional<qint32> countFromField(const QString &text, const QLocale &locale)
{
    const std::optional<double> value = number(text, locale);
    if (!value)
        return std::nullopt;
    return pagemeasuresWhole(*value);
}

qint16 diagramValue(const QString &text, const QLocale &locale)
{
    const std::optional<double> value = number(text, locale);
    if (!value)
        return 0;
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768 || rounded > 32767)
        return 0;
    return qint16(rounded);
}

qint32 spinnerStep(const QString &fieldText, qint32 step, qint32 minimum, qint32 maximum,
                   const QLocale &locale)
{
    const std::optional<qint32> shown = countFromField(fieldText, locale);
    const qint64 next = shown ? qint64(*shown) + step : (step > 0 ? minimum : maximum);
    return qint32(std::clamp<qint64>(next, minimum, maximum));
}

qint64 heightTotal(qint32 itemHeight, qint32 itemsHigh, qint32 top, qint32 bottom,
                   qint32 verticalSpacing)
{
    return qint64(itemHeight) * itemsHigh + top + bottom
           + qint64(verticalSpacing) * (itemsHigh - 2);
}

qint64 widthTotal(qint32 itemWidth, qint32 itemsWide, qint32 left, qint32 right,
                  qint32 horizontalSpacing)
{
    return qint64(itemWidth) * itemsWide + left + right
           + qint64(horizontalSpacing) * (itemsWide - 1);
}

} // namespace qelm::cardola::PageMeasures
