/*
 * Works out the grid spacing in twips, then hands lines one by one to a callback, first the
 * vertical ones and then the horizontal ones. The clearing and the painting are the caller's
 * callbacks, so the arithmetic here touches no widget.
 */
#include "designgrid.h"

#include "platform/core/vberror.h"

#include <cmath>
#include <limits>

namespace qelm::quillet {

namespace {

const QString designgridSource = QStringLiteral("QuilletOCX::LoadGrid");

[[noreturn]] void overflow()
{
    throw VbError(vberr::Overflow, designgridSource, QStringLiteral("Overflow"));
}

qint16 checked16(double value)
{
    const double whole = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails every comparison, overflows too.
    if (!(whole >= -32768.0 && whole <= 32767.0))
        overflow();
    return qint16(whole);
}

quint32 colorAt(int position, int step)
{
    // Tens come first because they are also multiples of five. With a step of 567, position 5670
    // is a tenth line and 2835 a fifth; position 0 counts as a tenth.
    if (position % (10 * step) == 0)
        return DesignGrid::TenthLineColor;
    if (position % (5 * step) == 0)
        return DesignGrid::FifthLineColor;
    return DesignGrid::PlainLineColor;
}

// One direction of lines: 0, step, ... up to limit, each position checked
// to fit 16 bits as the loop counter did.
void drawLines(bool vertical, int step, double limit,
               const std::function<void(const DesignGrid::Line &)> &drawLine)
{
    const double end = std::nearbyint(limit);
    for (int p = 0; p <= end; p += step) {
        drawLine({vertical, p, colorAt(p, step)});
        // The counter's next value is worked out even when the loop ends.
        if (p + step > 32767)
            overflow();
    }
}

} // namespace

qint16 DesignGrid::step(qint16 gridSizeMillimetres)
{
    // 5 mm gives 283.5, which rounds to the even 284.
    return checked16(gridSizeMillimetres * 0.1 * 567.0);
}

void DesignGrid::draw(qint16 gridSizeMillimetres, double pageWidth, double pageHeight,
                      const std::function<void()> &clear,
                      const std::function<void(const Line &)> &drawLine)
{
    const qint16 s = step(gridSizeMillimetres);
    clear();
    if (s < 1)
        return;
    // 57 mm gives a step of 3232 and passes; 58 mm gives 3289, whose tenfold 32890 overflows.
    checked16(10.0 * s);
    drawLines(true, s, pageWidth, drawLine);
    drawLines(false, s, pageHeight, drawLine);
}

qint32 DesignGrid::millimetres(double twips)
{
    const double mm = std::nearbyint(twips / 56.7);
    // Out of range is clamped here, not raised as in the grid.
    if (!(mm >= -2147483648.0 && mm <= 2147483647.0))
        return twips < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    return qint32(mm);
}

} // namespace qelm::quillet
