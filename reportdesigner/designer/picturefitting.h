#pragma once

#include <QImage>
#include <QRectF>

namespace qelm {
class ImageSurface;
}

namespace qelm::quillet {

// Fitting a picture into a picture box of the designer: the picture keeps
// its aspect, is never enlarged, and is centred in the box less 4 screen
// pixels (so it sits 2 pixels left of and above the exact centre, as the
// offsets are measured from the box's corner). Lengths are twips.
class PictureFitting
{
public:
    // The picture's stored size in twips, from its resolution (96 dpi when
    // it names none).
    static QSizeF storedSize(const QImage &picture);
    // Where a picture of pw x ph lands in a box of boxWidth x boxHeight,
    // with twipsPerPixel the screen's.
    static QRectF place(double pw, double ph, double boxWidth, double boxHeight,
                        double twipsPerPixelX, double twipsPerPixelY);
    // Clears the box's drawing and paints the picture fitted into it.
    static void fit(const QImage &picture, ImageSurface &box);
};

} // namespace qelm::quillet
