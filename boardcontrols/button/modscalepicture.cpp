#include "modscalepicture.h"

#include <platform/drawingsurface.h>

namespace qelm::modScalePicture {

QSizeF FitPicture(double pw, double ph, double bw, double bh)
{
    const double rw = pw / bw;
    const double rh = ph / bh;
    if (rw <= 1.0 && rh <= 1.0)
        return QSizeF(pw, ph);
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

void DrawScaledPicture(const QImage &picture, DrawingSurface &box)
{
    box.clear();
    if (picture.isNull())
        return;
    const double tpp = DrawingSurface::twipsPerPixel;
    // A picture's natural size is one pixel to 15 twips, as the surfaces take it.
    const double pw = picture.width() * tpp;
    const double ph = picture.height() * tpp;
    const double bw = box.width() - 4 * tpp;
    const double bh = box.height() - 4 * tpp;
    const QSizeF drawn = FitPicture(pw, ph, bw, bh);
    const QPointF at = CentreOffsets(drawn, bw, bh);
    box.paintPicture(picture, at.x(), at.y(), drawn.width(), drawn.height(), 0.0, 0.0, pw, ph);
}

} // namespace qelm::modScalePicture
