#include "boardcontrols/button/modscalepicture.h"

#include <platform/drawingsurface.h>

namespace qelm::modScalePicture {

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
