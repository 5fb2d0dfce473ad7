/*
 * Converts between twips and pixels with the screen's own horizontal and vertical ratios, rounding
 * to whole pixels on the way to the widget.
 */
#include "twipsgeometry.h"

#include <platform/twips.h>

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qelm {

void setTwipsGeometry(QWidget *widget, const QRectF &twips)
{
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    // Halves round away from zero: at 15 twips a pixel, 110 twips gives 7 and 113 gives 8.
    const int left = int(std::lround(twips.left() / tx));
    const int top = int(std::lround(twips.top() / ty));
    // A part squeezed below nothing on a tiny board is simply not seen.
    const int width = std::max(0, int(std::lround(twips.width() / tx)));
    const int height = std::max(0, int(std::lround(twips.height() / ty)));
    widget->setGeometry(left, top, width, height);
}

QSizeF twipsSize(const QWidget *widget)
{
    return QSizeF(widget->width() * screenTwipsPerPixelX(),
                  widget->height() * screenTwipsPerPixelY());
}

} // namespace qelm
