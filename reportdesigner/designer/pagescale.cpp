/*
 * Converts between twips and screen pixels, handing each axis to the platform's own screen
 * functions.
 */
#include "pagescale.h"

#include "platform/twips.h"

#include <algorithm>

namespace qelm::quillet {

double PageScale::twipsPerPixelX()
{
    return screenTwipsPerPixelX();
}

double PageScale::twipsPerPixelY()
{
    return screenTwipsPerPixelY();
}

int PageScale::pixelsX(double twips)
{
    return twipsToScreenX(twips);
}

int PageScale::pixelsY(double twips)
{
    return twipsToScreenY(twips);
}

QRect PageScale::pixels(const QRectF &twips)
{
    // Width and height are converted by themselves, not from the converted edges, so a zero or
    // negative size still gives 1 pixel.
    return QRect(pixelsX(twips.left()), pixelsY(twips.top()), std::max(1, pixelsX(twips.width())),
                 std::max(1, pixelsY(twips.height())));
}

QPointF PageScale::twips(const QPointF &pixels)
{
    return QPointF(pixels.x() * twipsPerPixelX(), pixels.y() * twipsPerPixelY());
}

} // namespace qelm::quillet
