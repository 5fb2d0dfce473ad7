/*
 * Works out a picture's size and place in a box; the side with the least room sets the scale for
 * both.
 */
#include "picturefit.h"

#include <algorithm>

namespace qelm::modScalePicture {

QSizeF FitPicture(double pw, double ph, double bw, double bh)
{
    const double rw = pw / bw;
    const double rh = ph / bh;
    if (rw <= 1.0 && rh <= 1.0)
        return QSizeF(pw, ph);
    // For 200 x 100 in 100 x 100, rw is 2 and rh is 1, so the height becomes 100 * 100 / 200 = 50.
    if (rw > rh)
        return QSizeF(bw, bw * ph / pw);
    if (rw < rh)
        return QSizeF(bh * pw / ph, bh);
    return QSizeF(bw, bh);
}

QPointF CentreOffsets(const QSizeF &drawn, double bw, double bh)
{
    return QPointF((bw - drawn.width()) / 2.0, (bh - drawn.height()) / 2.0);
}

QRectF WithinBox(double pw, double ph, double bw, double bh)
{
    if (pw <= 0.0 || ph <= 0.0 || bw <= 0.0 || bh <= 0.0)
        return {};
    const double scale = std::min(bw / pw, bh / ph);
    const QSizeF drawn(pw * scale, ph * scale);
    return QRectF(CentreOffsets(drawn, bw, bh), drawn);
}

} // namespace qelm::modScalePicture
