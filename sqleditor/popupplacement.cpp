/*
 * Brings the caret from pixels to twips, then decides the horizontal and the vertical side
 * independently.
 */
#include "popupplacement.h"

#include <platform/twips.h>

#include <cmath>

namespace qelm::sqleditor {

QPoint popupPlacement(QPoint caret, double fontPoints, QSize popup, QSize inner)
{
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    const double x = tx * caret.x() + 15.0 * fontPoints;
    const double y = ty * caret.y() + 25.0 * fontPoints;
    const double left = x + popup.width() + 45 < inner.width() ? x + 45 : x - popup.width() - 45;
    // Above the line, the font offset is left out, so the pop-up's lower edge meets the caret's
    // top.
    const double top =
        y + popup.height() + 45 < inner.height() ? y : ty * caret.y() - popup.height();
    return QPoint(int(std::nearbyint(left)), int(std::nearbyint(top)));
}

} // namespace qelm::sqleditor
