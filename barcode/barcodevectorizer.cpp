/*
 * Turns an encoding into positioned bars and texts without touching a surface; text sizes come in
 * through the measure function. Each layout picks a module width, leaves the left quiet zone, lets
 * appendBars() place the bars, adds texts and closes the bounds last, since they depend on where
 * everything ended up. Text positions are worked out again from the same start and module width,
 * so both must change together.
 */
#include "barcodevectorizer.h"

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

BarcodePrimitive textAt(double x, double y, const QString &text, double fontSize,
                        const TextMeasure &measure)
{
    BarcodePrimitive p;
    p.kind = BarcodePrimitive::Kind::Text;
    p.rect = QRectF(QPointF(x, y), measure(text, fontSize));
    p.text = text;
    p.fontSize = fontSize;
    return p;
}

// Text centred between two x positions.
BarcodePrimitive textCentred(double left, double right, double y, const QString &text,
                             double fontSize, const TextMeasure &measure)
{
    const double w = measure(text, fontSize).width();
    // Between 150 and 450 a text 100 wide starts at 250; one 700 wide would start at -50 and is
    // held at 0.
    return textAt(qMax(0.0, (left + right) / 2 - w / 2), y, text, fontSize, measure);
}

// A module's width on whole device pixels (at least one), when the surface
// has pixels.
double pixelModule(const BarcodeEncoding &encoding, const BarcodeStyle &style)
{
    const double exact = encoding.moduleColumns() * style.widthFactor;
    if (style.pixel <= 0)
        return exact;
    // Rounding the one module, not each bar, keeps the ratios: 20 twips at 15 a pixel is 1.33, so
    // one pixel, 15 twips. The minimum keeps a 15-twip module from vanishing on a 40-twip pixel.
    return std::max(1.0, std::round(exact / style.pixel)) * style.pixel;
}

// A position moved right to the next pixel edge, when the surface has pixels.
double onPixelEdge(double x, const BarcodeStyle &style)
{
    // The 1e-9 keeps an x already on an edge from being pushed on by rounding error; 100 at 15
    // twips a pixel becomes 105.
    return style.pixel > 0 ? std::ceil(x / style.pixel - 1e-9) * style.pixel : x;
}

void closeBounds(BarcodeDrawing &drawing, double right, double bottom)
{
    // Set before growing, as the assignment discards earlier bounds; starting at 0 takes in the
    // left quiet zone.
    drawing.bounds = QRectF(0, 0, right, bottom);
    drawing.growBounds();
}

} // namespace

BarcodeDrawing BarcodeVectorizer::vectorize(const BarcodeEncoding &encoding,
                                            const BarcodeStyle &style, const TextMeasure &measure)
{
    switch (encoding.symbology()) {
    case BarcodeSymbology::Code39:
        return code39(encoding, style, measure);
    case BarcodeSymbology::Code128:
        return code128(encoding, style, measure);
    case BarcodeSymbology::EAN13:
    case BarcodeSymbology::EAN8:
        return ean(encoding, style, measure);
    case BarcodeSymbology::None:
        break;
    }
    return BarcodeDrawing();
}

double BarcodeVectorizer::appendBars(BarcodeDrawing &drawing, const BarcodeEncoding &encoding,
                                     double x0, double moduleWidth, double top, double bottom,
                                     const std::function<bool(const BarcodeSymbol &)> &extend,
                                     double extendedBottom)
{
    double x = x0;
    const QList<BarcodeSymbol> &symbols = encoding.symbols();
    for (int s = 0; s < symbols.size(); ++s) {
        const BarcodeSymbol &symbol = symbols.at(s);
        const double symbolBottom = extend && extend(symbol) ? extendedBottom : bottom;
        const QString &modules = symbol.modules;
        for (qsizetype i = 0; i < modules.size();) {
            // Equal neighbours merge into one rectangle, within a symbol only: "11011" at 15 a
            // module gives bars 30 wide at offsets 0 and 45.
            qsizetype run = 1;
            while (i + run < modules.size() && modules.at(i + run) == modules.at(i))
                ++run;
            if (modules.at(i) == QLatin1Char('1') && symbolBottom > top) {
                BarcodePrimitive bar;
                bar.rect = QRectF(x + i * moduleWidth, top, run * moduleWidth, symbolBottom - top);
                bar.symbol = s;
                drawing.primitives.append(bar);
            }
            i += run;
        }
        x += modules.size() * moduleWidth;
    }
    // Overwritten, not added up: symbol indices count from 0 for this encoding, so a drawing takes
    // one encoding.
    drawing.symbolCount = int(symbols.size());
    return x;
}

BarcodeDrawing BarcodeVectorizer::code39(const BarcodeEncoding &encoding, const BarcodeStyle &style,
                                         const TextMeasure &measure)
{
    BarcodeDrawing drawing;
    const double module = pixelModule(encoding, style);
    const double x0 = onPixelEdge(encoding.leftQuietZone() * module, style);
    // With height 400 and room 50, labelled symbols end at 350 whether or not text is shown; with
    // text, unlabelled ones run down to 400.
    const double barBottom = style.height - style.textRoom;
    const bool text = style.includeText;
    appendBars(
        drawing, encoding, x0, module, 0, barBottom,
        [text](const BarcodeSymbol &s) { return text && s.label.isEmpty(); }, style.height);
    if (text) {
        double x = x0;
        for (const BarcodeSymbol &symbol : encoding.symbols()) {
            if (!symbol.label.isEmpty()) {
                BarcodePrimitive p = textAt(x, barBottom + 10, symbol.label, 8, measure);
                // Found from the element's address in the list, which works because the loop
                // refers to the stored symbols; the index makes a label paint with its bars.
                p.symbol = int(&symbol - encoding.symbols().constData());
                drawing.primitives.append(p);
            }
            x += symbol.modules.size() * module;
        }
    }
    // Measured from the last bar, not from appendBars()'s result, which would count a trailing gap
    // into the quiet zone.
    closeBounds(drawing, drawing.lastBarRight() + encoding.rightQuietZone() * module,
                qMax(style.height, barBottom));
    return drawing;
}

BarcodeDrawing BarcodeVectorizer::code128(const BarcodeEncoding &encoding,
                                          const BarcodeStyle &style, const TextMeasure &measure)
{
    BarcodeDrawing drawing;
    const double module = pixelModule(encoding, style);
    const double x0 = encoding.leftQuietZone() * module;
    const double top = 50;
    appendBars(drawing, encoding, x0, module, top, top + style.height);
    const double right = drawing.lastBarRight();
    if (style.includeText) {
        // Centred over the bars alone; the caption hangs below the bottom given to closeBounds(),
        // which grows to include it.
        drawing.primitives.append(
            textCentred(x0, right, style.height + 50, encoding.text(), style.fontSize, measure));
    }
    closeBounds(drawing, right + encoding.rightQuietZone() * module, top + style.height);
    return drawing;
}

BarcodeDrawing BarcodeVectorizer::ean(const BarcodeEncoding &encoding, const BarcodeStyle &style,
                                      const TextMeasure &measure)
{
    BarcodeDrawing drawing;
    const bool ean13 = encoding.symbology() == BarcodeSymbology::EAN13;
    const double module = pixelModule(encoding, style);
    const double top = 50;
    const double bottom = top + style.height;
    const QString &digits = encoding.text();
    // EAN-13 prints its digits in 9 point; EAN-8 in the surface's font.
    const double fontSize = ean13 ? 9 : style.fontSize;

    double x0 = encoding.leftQuietZone() * module;
    double firstDigitWidth = 0;
    if (ean13 && style.includeText) {
        // The first digit stands in the left quiet zone, clear of the start guard.
        firstDigitWidth = std::ceil(measure(digits.left(1), fontSize).width());
        // At 15 a module the quiet zone is 165: a digit 100 wide needs 130 and fits, one 200 wide
        // needs 230 and moves the start to 240 on 15-twip pixels.
        x0 = qMax(x0, onPixelEdge(firstDigitWidth + 2 * module, style));
    }
    const double guardBottom =
        style.includeText ? bottom + measure(QStringLiteral("0"), fontSize).height() / 2 : bottom;
    appendBars(
        drawing, encoding, x0, module, top, bottom,
        [](const BarcodeSymbol &s) { return s.role == BarcodeSymbol::Role::Guard; }, guardBottom);

    if (style.includeText) {
        const int half = ean13 ? 6 : 4; // digits per half
        // Seven modules a digit, three for the start guard and five for the centre one put each
        // group under its own bars. EAN-13 at 15 a module from x0 165: left half 210 to 840, right
        // half from 915.
        const double halfWidth = half * 7 * module;
        const double leftStart = x0 + 3 * module;
        const double rightStart = leftStart + halfWidth + 5 * module;
        const QString leftDigits = ean13 ? digits.mid(1, 6) : digits.left(4);
        const QString rightDigits = ean13 ? digits.mid(7) : digits.mid(4);
        if (ean13) {
            drawing.primitives.append(
                textAt(x0 - module - firstDigitWidth, bottom, digits.left(1), fontSize, measure));
        }
        drawing.primitives.append(
            textCentred(leftStart, leftStart + halfWidth, bottom, leftDigits, fontSize, measure));
        drawing.primitives.append(textCentred(rightStart, rightStart + halfWidth, bottom,
                                              rightDigits, fontSize, measure));
    }
    closeBounds(drawing, drawing.lastBarRight() + encoding.rightQuietZone() * module, bottom);
    return drawing;
}

} // namespace qelm
