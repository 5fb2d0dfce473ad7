#pragma once

#include <QtGlobal>

#include <functional>

namespace qelm::quillet {

// The designer page's grid of guide lines. It is worked out in 16-bit whole
// numbers (the runtime's Integer), so a step, ten steps or a line position
// beyond 32767 twips is an overflow (error 6), raised where that arithmetic
// overflows: a step too large before anything is cleared, ten steps after the
// clear, a line position after the lines before it were drawn.
class DesignGrid
{
public:
    struct Line
    {
        bool vertical = false;
        int position = 0; // twips from the page's left (vertical) or top edge
        quint32 color = 0;
    };

    static constexpr quint32 TenthLineColor = 0x808080;
    static constexpr quint32 FifthLineColor = 0xC0C0C0;
    static constexpr quint32 PlainLineColor = 0xE1E1E1;

    // Grid spacing in twips of a spacing in millimetres (56.7 twips each),
    // halves to even; raises 6 when it does not fit 16 bits.
    static qint16 step(qint16 gridSizeMillimetres);

    // Clears, then draws every vertical line and then every horizontal one.
    // A step below 1 draws nothing after the clear.
    static void draw(qint16 gridSizeMillimetres, double pageWidth, double pageHeight,
                     const std::function<void()> &clear,
                     const std::function<void(const Line &)> &drawLine);

    // A page position in twips as whole millimetres, halves to even.
    static qint32 millimetres(double twips);
};

} // namespace qelm::quillet
