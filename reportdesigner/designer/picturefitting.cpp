/*
 * Works out where a picture lands in a box and paints it there. The picture's pixels become twips
 * through its resolution, the twips are fitted to the box and centred, and the resulting rectangle
 * goes to the surface.
 */
#include "picturefitting.h"

#include "platform/imagesurface.h"
#include "platform/picturefit.h"
#include "platform/twips.h"

namespace qelm::quillet {

namespace {

constexpr double MetresPerInch = 0.0254;

double dpiOf(int dotsPerMetre)
{
    return dotsPerMetre > 0 ? dotsPerMetre * MetresPerInch : kDefaultDpi;
}

} // namespace

QSizeF PictureFitting::storedSize(const QImage &picture)
{
    return QSizeF(picture.width() * kTwipsPerInch / dpiOf(picture.dotsPerMeterX()),
                  picture.height() * kTwipsPerInch / dpiOf(picture.dotsPerMeterY()));
}

QRectF PictureFitting::place(double pw, double ph, double boxWidth, double boxHeight,
                             double twipsPerPixelX, double twipsPerPixelY)
{
    // At 15 twips per pixel a box 3000 wide leaves 3000 - 60 = 2940 for the picture.
    const double aw = boxWidth - 4 * twipsPerPixelX;
    const double ah = boxHeight - 4 * twipsPerPixelY;
    const QSizeF drawn = modScalePicture::FitPicture(pw, ph, aw, ah);
    const QPointF at = modScalePicture::CentreOffsets(drawn, aw, ah);
    return QRectF(at, drawn);
}

void PictureFitting::fit(const QImage &picture, ImageSurface &box)
{
    // The fitted picture may cover less than the box, so what was drawn before must go first.
    box.clear();
    const QSizeF stored = storedSize(picture);
    const double pixel = box.pixelTwips();
    const QRectF target =
        place(stored.width(), stored.height(), box.width(), box.height(), pixel, pixel);
    box.paintPicture(picture, target.x(), target.y(), target.width(), target.height());
}

} // namespace qelm::quillet
