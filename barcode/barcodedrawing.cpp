/*
 * Answers questions about a laid-out barcode by walking its primitives in order on each call, with
 * nothing cached.
 */
#include "barcodedrawing.h"

#include <limits>

namespace qelm {

QList<BarcodePrimitive> BarcodeDrawing::bars() const
{
    QList<BarcodePrimitive> result;
    for (const BarcodePrimitive &p : primitives) {
        if (p.kind == BarcodePrimitive::Kind::Bar)
            result.append(p);
    }
    return result;
}

QList<BarcodePrimitive> BarcodeDrawing::texts() const
{
    QList<BarcodePrimitive> result;
    for (const BarcodePrimitive &p : primitives) {
        if (p.kind == BarcodePrimitive::Kind::Text)
            result.append(p);
    }
    return result;
}

double BarcodeDrawing::firstBarLeft() const
{
    // Without bars this huge start value is the answer, while lastBarRight() answers 0.
    double left = std::numeric_limits<double>::max();
    for (const BarcodePrimitive &p : primitives) {
        if (p.kind == BarcodePrimitive::Kind::Bar)
            left = qMin(left, p.rect.left());
    }
    return left;
}

double BarcodeDrawing::lastBarRight() const
{
    double right = 0;
    for (const BarcodePrimitive &p : primitives) {
        if (p.kind == BarcodePrimitive::Kind::Bar)
            right = qMax(right, p.rect.right());
    }
    return right;
}

void BarcodeDrawing::growBounds()
{
    // Only ever widens, so bounds set beforehand, quiet zones included, survive; QRectF::united
    // ignores a null rectangle, so unset bounds simply take the first primitive's.
    for (const BarcodePrimitive &p : primitives)
        bounds = bounds.united(p.rect);
}

} // namespace qelm
