#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace qelm::quillet {

// The designer keeps every place and size in twips; widgets are placed in
// screen pixels, converted here and nowhere else.
class PageScale
{
public:
    static double twipsPerPixelX();
    static double twipsPerPixelY();
    static int pixelsX(double twips);
    static int pixelsY(double twips);
    // A rectangle in twips as pixels; never smaller than one pixel.
    static QRect pixels(const QRectF &twips);
    static QPointF twips(const QPointF &pixels);
};

} // namespace qelm::quillet
