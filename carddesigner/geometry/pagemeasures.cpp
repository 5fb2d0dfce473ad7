/*
 * Turns numbers from the editor's fields into the units that are stored or drawn, and totals what
 * a sheet of labels needs. The functions share nothing but one constant table of paper sizes, so
 * they can be called in any order.
 */
#include "pagemeasures.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace qelm::cardola::PageMeasures {

const QList<PaperSize> &paperSizes()
{
    static const QList<PaperSize> sizes{
        {QStringLiteral("A4"), 2100, 2970},        {QStringLiteral("Letter"), 2159, 2794},
        {QStringLiteral("Legal"), 2159, 3556},     {QStringLiteral("Executive"), 1841, 2667},
        {QStringLiteral("Custom"), 0, 0},
    };
    return sizes;
}

int paperIndexFor(qint32 widthTenths, qint32 heightTenths)
{
    const QList<PaperSize> &sizes = paperSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const PaperSize &size = sizes.at(i);
        if (size.width != 0 && size.width == widthTenths && size.height == heightTenths)
            return i;
    }
    // Custom has to stay last in the table, as this index stands for each size not found; 2970 by
    // 2100 ends here too, since the sides are not swapped.
    return int(sizes.size()) - 1;
}

std::optional<qint32> tenths(double millimetres)
{
    const double rounded = std::nearbyint(millimetres * 10.0);
    // Written as a negated range so that NaN, which fails both comparisons, gives nothing and does
    // not reach the cast.
    if (!(rounded >= std::numeric_limits<qint32>::min()
          && rounded <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(rounded);
}

qint16 diagramValue(std::optional<double> number)
{
    if (!number)
        return 0;
    const double rounded = std::nearbyint(*number);
    if (!(rounded >= -32768 && rounded <= 32767))
        return 0;
    return qint16(rounded);
}

qint32 spinnerStep(std::optional<double> shown, qint32 step, qint32 minimum, qint32 maximum)
{
    qint64 next = step > 0 ? minimum : maximum;
    if (shown && std::isfinite(*shown)) {
        // Clamping before the cast and adding in 64 bits keeps the sum from overflowing: 1199 and
        // a step of 5 make 1204, cut to a maximum of 1200.
        const double from = std::clamp(std::nearbyint(*shown), -2147483648.0, 2147483647.0);
        next = qint64(from) + step;
    }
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
    // Three columns of 635 with margins of 50 and gaps of 20 need 1905 + 100 + 40 = 2045.
    return qint64(itemWidth) * itemsWide + left + right
           + qint64(horizontalSpacing) * (itemsWide - 1);
}

} // namespace qelm::cardola::PageMeasures
