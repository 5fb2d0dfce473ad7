/*
 * Draws a dimension diagram of a label sheet: the first label, the near parts of its right and
 * lower neighbours, dashed guides, and arrows with the measures. DrawSheetDiagram() turns the
 * measures into surface coordinates with one scale per axis and then draws step by step. The
 * strokes run through guarded(), so a value out of range costs only its own stroke. The surface's
 * draw width is shared state, set to 2 before each outline and back to 1 after it.
 */
#include "moddraw.h"

#include "platform/colors.h"
#include "platform/drawingsurface.h"
#include "platform/core/vbrt.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace qelm::cardola::modDraw {

namespace {

constexpr double K = 200.0; // corner radius of the outlines, and their offset
constexpr double DashLength = 100.0;
constexpr double DashGap = 150.0;
constexpr double Pi = std::numbers::pi;
constexpr quint32 Black = 0x000000;

// Callers widen to 32 bits before adding, so the sum arrives intact and can be checked: 20000 +
// 15000 gives 35000 and throws Overflow instead of wrapping.
qint16 sum16(qint32 value)
{
    if (value < -32768 || value > 32767)
        throw VbError(vberr::Overflow, QStringLiteral("modDraw::DrawSheetDiagram"),
                      QStringLiteral("Overflow"));
    return qint16(value);
}

// 0 / 0 raises Overflow and any other number over 0 raises Division by zero. Without the check,
// floating-point division would yield NaN or infinity and carry it into the coordinates.
double divide(double numerator, double denominator)
{
    if (denominator == 0.0)
        throw VbError(numerator == 0.0 ? vberr::Overflow : vberr::DivisionByZero,
                      QStringLiteral("modDraw::DrawSheetDiagram"),
                      numerator == 0.0 ? QStringLiteral("Overflow")
                                       : QStringLiteral("Division by zero"));
    return numerator / denominator;
}

// Each statement of the drawing runs on its own: a failure leaves it out.
void guarded(const std::function<void()> &statement)
{
    // Only VbError is swallowed; any other exception leaves the drawing.
    try {
        statement();
    } catch (const VbError &) {
    }
}

// Arrow coordinates are whole numbers, halves to even.
qint16 whole(double value)
{
    return vb::CInt(value);
}

float single(double value)
{
    return float(value);
}

void line(DrawingSurface &s, double x1, double y1, double x2, double y2, quint32 colour)
{
    s.line(single(x1), single(y1), single(x2), single(y2), colour);
}

void arc(DrawingSurface &s, double x, double y, double start, double end)
{
    s.circle(single(x), single(y), K, Black, start, end);
}

void printValue(DrawingSurface &s, double x, double y, qint16 value)
{
    s.currentX = single(x);
    s.currentY = single(y);
    s.printText(QLatin1Char(' ') + QString::number(value));
}

void horizontalGuide(DrawingSurface &s, double y)
{
    // Dashes start every 250: 0 to 100, 250 to 350 and so on. The last one may run past the edge
    // of the surface.
    for (double x = 0.0; x < s.width(); x += DashLength + DashGap)
        line(s, x, y, x + DashLength, y, vbButtonShadow);
}

void verticalGuide(DrawingSurface &s, double x)
{
    for (double y = 0.0; y < s.height(); y += DashLength + DashGap)
        line(s, x, y, x, y + DashLength, vbButtonShadow);
}

void arrow(DrawingSurface &s, qint32 direction, double x, double y, double length)
{
    DrawArrow(s, direction, whole(x), whole(y), whole(length), vbButtonShadow);
}

} // namespace

void DrawArrow(DrawingSurface &Surface, qint32 Direction, qint16 X, qint16 Y, qint16 Length,
               quint32 Colour)
{
    // X and Y are the tail. The tip is worked out and checked before the first line, so an arrow
    // that overflows draws nothing at all, and an unknown direction returns without drawing.
    qint32 tipX = X;
    qint32 tipY = Y;
    switch (Direction) {
    case ArrowUp:
        tipY = sum16(qint32(Y) - Length);
        break;
    case ArrowDown:
        tipY = sum16(qint32(Y) + Length);
        break;
    case ArrowLeft:
        tipX = sum16(qint32(X) - Length);
        break;
    case ArrowRight:
        tipX = sum16(qint32(X) + Length);
        break;
    default:
        return;
    }
    Surface.line(X, Y, tipX, tipY, Colour);
    switch (Direction) {
    case ArrowUp:
    case ArrowDown: {
        // The barbs end 50 behind the tip and 50 to each side: an up arrow from (1000, 800) with
        // length 300 has its tip at (1000, 500) and barbs to (950, 550) and (1050, 550).
        const qint32 back = Direction == ArrowUp ? tipY + 50 : tipY - 50;
        Surface.line(tipX, tipY, X - 50, back, Colour);
        Surface.line(tipX, tipY, X + 50, back, Colour);
        break;
    }
    default: {
        const qint32 back = Direction == ArrowLeft ? tipX + 50 : tipX - 50;
        Surface.line(tipX, tipY, back, Y - 50, Colour);
        Surface.line(tipX, tipY, back, Y + 50, Colour);
        break;
    }
    }
}

void DrawSheetDiagram(DrawingSurface &Surface, qint16 ItemWidth, qint16 ItemHeight,
                      qint16 LeftMargin, qint16 TopMargin, qint16 VerticalSpacing,
                      qint16 HorizontalSpacing)
{
    DrawingSurface &s = Surface;
    const qint16 IW = ItemWidth, IH = ItemHeight, ML = LeftMargin, MT = TopMargin;
    const qint16 SV = VerticalSpacing, SH = HorizontalSpacing;
    const double W = s.width();
    const double H = s.height();

    // 1. A cleared surface and the two scales; a scale that cannot be worked
    // out counts as 0.
    s.clear();
    double sy = 0.0;
    double sx = 0.0;
    // The extra quarter of the item leaves room for the start of the next label. With H 3000, top
    // margin 100, height 1000 and spacing 150 the sum is 1250 + 250, so the scale is 2. The axes
    // are scaled separately, so the item's proportions are not kept.
    guarded([&] { sy = divide(H, sum16(qint32(MT) + IH + SV) + IH / 4.0); });
    guarded([&] { sx = divide(W, sum16(qint32(ML) + IW + SH) + IW / 4.0); });
    s.fontName = QStringLiteral("Arial");
    s.fontSize = 10.0;
    s.foreColor = vbButtonShadow;

    // For each axis: the near edge of the first label, its far edge, and the near edge of the next
    // label, before the offset K. One that fails stays 0.
    double x1 = 0, x2 = 0, x3 = 0, y1 = 0, y2 = 0, y3 = 0;
    guarded([&] { x1 = ML * sx; });
    guarded([&] { x2 = sum16(qint32(ML) + IW) * sx; });
    guarded([&] { x3 = sum16(qint32(ML) + IW + SH) * sx; });
    guarded([&] { y1 = MT * sy; });
    guarded([&] { y2 = sum16(qint32(MT) + IH) * sy; });
    guarded([&] { y3 = sum16(qint32(MT) + IH + SV) * sy; });
    // Without a scale (a measure of 0, or sums beyond 16 bits) there is
    // nothing to measure: arrows at fixed offsets would only tangle.
    const auto measure = [&](qint32 direction, double x, double y, double length) {
        if (sx > 0.0 && sy > 0.0)
            arrow(s, direction, x, y, length);
    };
    // The outline runs from x1 to x2 + K, so half of K is added to reach its middle. yc has no
    // such share and lies K / 2 above the middle of the outline, which the lengths in step 8 allow
    // for.
    const double xc = x1 + IW * sx / 2.0 + K / 2.0;
    const double yc = y1 + IH * sy / 2.0;

    // 2. Top margin, both arrows leaving a gap of 12 around its middle.
    guarded([&] { measure(ArrowUp, W / 2.0, (y1 - 12.0) / 2.0, (y1 - 12.0) / 2.0); });
    // Below the limit only the number is left out; the arrows are still drawn.
    if (MT >= 100)
        guarded([&] { printValue(s, W / 2.0, (y1 - 12.0) / 4.0, MT); });
    // With y1 at 212 the up arrow runs from 100 to 0 and this one from 112 to 212, its tip on the
    // guide.
    guarded([&] { measure(ArrowDown, W / 2.0, (y1 + 12.0) / 2.0, (y1 - 12.0) / 2.0); });
    // 3.
    if (MT > 0)
        guarded([&] { horizontalGuide(s, y1); });
    // 4. Left margin.
    guarded([&] { measure(ArrowLeft, x1 / 2.0, H / 2.0, x1 / 2.0); });
    // Both arrows start in the middle of the margin and reach its two ends, 0 and x1.
    guarded([&] { measure(ArrowRight, x1 / 2.0, H / 2.0, x1 / 2.0); });
    if (ML >= 100)
        guarded([&] { printValue(s, x1 / 20.0 - 50.0, yc - 300.0, ML); });
    // 5.
    if (ML > 0)
        guarded([&] { verticalGuide(s, x1); });
    // 6. Horizontal spacing.
    if (SH > 0) {
        // The guides stand on the drawn edges: x2 + K is the right side of the first label, x3 + K
        // the left side of its neighbour.
        guarded([&] { verticalGuide(s, x2 + K); });
        guarded([&] { verticalGuide(s, x3 + K); });
        const double half = SH * sx / 2.0;
        guarded([&] { measure(ArrowLeft, x2 + half + K, yc, half); });
        guarded([&] { measure(ArrowRight, x2 + half + K, yc, half); });
        if (SH >= 100)
            guarded([&] { printValue(s, x2 + half, yc - 300.0, SH); });
    }
    // 7. The first label.
    s.drawWidth = 2;
    // The straight edges stop where the corner arcs begin. The arc centres lie at x1 + K and x2
    // across, y1 + K and y2 down, so the outline is K wider and higher than the scaled item.
    guarded([&] { line(s, x1 + K, y1, x2, y1, Black); });
    guarded([&] { line(s, x1 + K, y2 + K, x2, y2 + K, Black); });
    guarded([&] { line(s, x1, y1 + K, x1, y2, Black); });
    guarded([&] { line(s, x2 + K, y1 + K, x2 + K, y2, Black); });
    // Angles are in radians, counterclockwise from the right: Pi / 2 to Pi is the top left corner.
    guarded([&] { arc(s, x1 + K, y1 + K, Pi / 2.0, Pi); });
    guarded([&] { arc(s, x1 + K, y2, Pi, 3.0 * Pi / 2.0); });
    guarded([&] { arc(s, x2, y1 + K, 0.0, Pi / 2.0); });
    guarded([&] { arc(s, x2, y2, 3.0 * Pi / 2.0, 2.0 * Pi); });
    // 8. Item height, with a gap from yc - 500 to yc - 200 for its value.
    s.drawWidth = 1;
    // The length takes the tip from yc - 500 up to y1.
    guarded([&] { measure(ArrowUp, xc, yc - 500.0, IH * sy / 2.0 - 500.0); });
    if (IH >= 60)
        guarded([&] { printValue(s, xc - 250.0, yc - 450.0, IH); });
    // The 200 makes up for the start above yc and K for the offset outline, so the tip lands on y2
    // + K, the bottom edge.
    guarded([&] { measure(ArrowDown, xc, yc - 200.0, IH * sy / 2.0 + 200.0 + K); });
    // 9. Item width, with a gap from xc + 100 to xc + 500.
    guarded([&] { measure(ArrowRight, xc + 500.0, yc, IW * sx / 2.0 + K / 2.0 - 500.0); });
    if (IW >= 50)
        guarded([&] { printValue(s, xc + 85.0, yc - 100.0, IW); });
    // Likewise the extra 100 covers the start right of xc, and the tip lands on x1.
    guarded([&] { measure(ArrowLeft, xc + 100.0, yc, IW * sx / 2.0 + K / 2.0 + 100.0); });
    // 10. The neighbour to the right.
    s.drawWidth = 2;
    // The neighbour's edges run on to W and it gets no right side, so it looks cut off by the
    // surface.
    guarded([&] { line(s, x3 + 2 * K, y1, W, y1, Black); });
    guarded([&] { line(s, x3 + K, y1 + K, x3 + K, y2, Black); });
    guarded([&] { arc(s, x3 + 2 * K, y1 + K, Pi / 2.0, Pi); });
    guarded([&] { arc(s, x3 + 2 * K, y2, Pi, 3.0 * Pi / 2.0); });
    guarded([&] { line(s, x3 + 2 * K, y2 + K, W, y2 + K, Black); });
    // 11. Vertical spacing.
    s.drawWidth = 1;
    if (SV > 0) {
        guarded([&] { horizontalGuide(s, y2 + K); });
        guarded([&] { horizontalGuide(s, y3 + K); });
        const double half = SV * sy / 2.0;
        // This is K / 2 to the right of xc, so these arrows are not in line with those of the item
        // height.
        const double x = x1 + IW * sx / 2.0 + K;
        guarded([&] { measure(ArrowUp, x, y2 + K + half, half); });
        guarded([&] { measure(ArrowDown, x, y2 + K + half, half); });
        if (SV >= 100)
            guarded([&] { printValue(s, x + 50.0, y2 + K + half - 100.0, SV); });
    }
    // 12. The label below: its top edge and corners.
    s.drawWidth = 2;
    // The sides are left out; only the top of this label is indicated.
    guarded([&] { line(s, x1 + K, y3 + K, x2, y3 + K, Black); });
    guarded([&] { arc(s, x1 + K, y3 + 2 * K, Pi / 2.0, Pi); });
    guarded([&] { arc(s, x2, y3 + 2 * K, 0.0, Pi / 2.0); });
    // 13.
    s.drawWidth = 1;
}

} // namespace qelm::cardola::modDraw
