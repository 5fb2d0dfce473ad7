#pragma once

#include "barcodedrawing.h"
#include "barcodevectorizer.h"

#include <QPointF>

#include <functional>

namespace qelm {

class DrawingSurface;

// Paints barcode drawings on any drawing surface: screen pictures, images,
// printers and PDF files all get the same bars.
class BarcodeRenderer
{
public:
    // Called after the bars and text of each symbol are painted, with the
    // 1-based number of the symbol and the count of symbols.
    using SymbolPainted = std::function<void(int number, int count)>;

    // Text measured as the surface measures it.
    static TextMeasure measureOn(DrawingSurface &surface);

    // Paints the drawing with its top-left corner at origin. The whole
    // bounds are made white first, so the quiet zones stay light whatever the
    // surface showed there. Texts take their font size from the drawing and
    // the rest of the font and the colour from the surface; the surface
    // keeps the last font size set.
    static void paint(const BarcodeDrawing &drawing, DrawingSurface &surface,
                      const QPointF &origin = QPointF(),
                      const SymbolPainted &symbolPainted = SymbolPainted());
};

} // namespace qelm
