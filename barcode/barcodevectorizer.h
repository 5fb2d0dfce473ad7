#pragma once

#include "barcodedrawing.h"
#include "barcodeencoding.h"

#include <QSizeF>

#include <functional>

namespace qelm {

// How one drawing of a barcode looks, in the surface's units (twips).
struct BarcodeStyle
{
    double height = 400; // the control's BarcodeHeight
    bool includeText = false;
    double textRoom = 50;   // Code 39: room kept under the bars for the text
    double fontSize = 8.25; // the surface's current font: Code 128 and EAN-8 text
    int widthFactor = 1;    // 2 draws every column twice (Code 39 ink-jet printing)
    // Twips of one device pixel on a screen or picture (DrawingSurface::pixelTwips):
    // modules then take whole pixels, keeping the wide-to-narrow ratio, so the
    // picture scans. 0 (printers) lays the bars out exactly.
    double pixel = 0;
};

// Size of a text at a font size, as the target surface measures it.
using TextMeasure = std::function<QSizeF(const QString &text, double fontSize)>;

// Lays an encoded barcode out as primitives with the control's geometry: a
// Code 39 narrow element 20 columns, a Code 128 or EAN module 15 columns, one
// column a unit of the surface. Each symbology keeps its standard quiet zone
// on both sides, light and inside the bounds.
class BarcodeVectorizer
{
public:
    static BarcodeDrawing vectorize(const BarcodeEncoding &encoding, const BarcodeStyle &style,
                                    const TextMeasure &measure);

    // The bars of the symbols from x0 on, moduleWidth units a module, from
    // top to bottom; a symbol for which extend() answers true reaches down
    // to extendedBottom. Answers the x after the last module.
    static double appendBars(BarcodeDrawing &drawing, const BarcodeEncoding &encoding, double x0,
                             double moduleWidth, double top, double bottom,
                             const std::function<bool(const BarcodeSymbol &)> &extend = {},
                             double extendedBottom = 0);

private:
    static BarcodeDrawing code39(const BarcodeEncoding &encoding, const BarcodeStyle &style,
                                 const TextMeasure &measure);
    static BarcodeDrawing code128(const BarcodeEncoding &encoding, const BarcodeStyle &style,
                                  const TextMeasure &measure);
    static BarcodeDrawing ean(const BarcodeEncoding &encoding, const BarcodeStyle &style,
                              const TextMeasure &measure);
};

} // namespace qelm
