/*
 * Paints a finished drawing, white ground first and then its primitives grouped by symbol, and
 * measures text on a surface for the layout done beforehand.
 */
#include "barcoderenderer.h"

#include <platform/drawingsurface.h>

namespace qelm {

namespace {

constexpr quint32 black = 0x000000;
constexpr quint32 barcoderendererWhite = 0xFFFFFF;

void paintOne(const BarcodePrimitive &p, DrawingSurface &surface, const QPointF &origin)
{
    const QRectF r = p.rect.translated(origin);
    if (p.kind == BarcodePrimitive::Kind::Bar) {
        surface.filledBox(r.left(), r.top(), r.right(), r.bottom(), black);
    } else {
        surface.fontSize = p.fontSize;
        surface.drawText(r.left(), r.top(), p.text);
    }
}

} // namespace

TextMeasure BarcodeRenderer::measureOn(DrawingSurface &surface)
{
    // Holds the surface by reference, so the measure must not outlive it; the font size is put
    // back afterwards, leaving the surface's setting as it was.
    return [&surface](const QString &text, double fontSize) {
        const double kept = surface.fontSize;
        surface.fontSize = fontSize;
        const QSizeF size(surface.textWidth(text), surface.textHeight(text));
        surface.fontSize = kept;
        return size;
    };
}

void BarcodeRenderer::paint(const BarcodeDrawing &drawing, DrawingSurface &surface,
                            const QPointF &origin, const SymbolPainted &symbolPainted)
{
    const QRectF bounds = drawing.bounds.translated(origin);
    surface.filledBox(bounds.left(), bounds.top(), bounds.right(), bounds.bottom(),
                      barcoderendererWhite);

    // Symbol by symbol, so a watcher sees the code grow in reading order.
    QList<QList<const BarcodePrimitive *>> bySymbol(drawing.symbolCount + 1);
    // The extra last slot takes whatever has no valid symbol index, such as a caption for the
    // whole code, which is therefore painted last and reported to no watcher.
    for (const BarcodePrimitive &p : drawing.primitives) {
        const int slot =
            p.symbol >= 0 && p.symbol < drawing.symbolCount ? p.symbol : drawing.symbolCount;
        bySymbol[slot].append(&p);
    }
    for (int s = 0; s <= drawing.symbolCount; ++s) {
        for (const BarcodePrimitive *p : std::as_const(bySymbol.at(s)))
            paintOne(*p, surface, origin);
        // An empty std::function throws when called, hence the test.
        if (s < drawing.symbolCount && symbolPainted)
            symbolPainted(s + 1, drawing.symbolCount);
    }
}

} // namespace qelm
