/*
 * Draws a picture into a PictureBox, scaled to fit and centred. The checks come before the box is
 * cleared, so a picture or box that is refused leaves the old content standing.
 */
#include "carddesigner/cards/modscalepicture.h"

#include "extender.h"
#include "carddesigner/cards/picturebox.h"

#include "platform/drawingsurface.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

namespace qelm::cardola::modScalePicture {

void DrawScaledPicture(const QImage &Picture, PictureBox &Box)
{
    const QString source = QStringLiteral("modScalePicture::DrawScaledPicture");
    if (Picture.isNull())
        throw VbError(vberr::ObjectNotSet, source,
                      QStringLiteral("Object variable not set: "
                                     "there is no picture to draw"));
    // Four pixels in all, two for each side. At 15 twips per pixel that is 60 twips, so a box 1500
    // twips wide leaves 1440 for the picture.
    const double borderX = 4 * screenTwipsPerPixelX();
    const double borderY = 4 * screenTwipsPerPixelY();
    const double innerWidth = Extender::width(&Box) - borderX;
    const double innerHeight = Extender::height(&Box) - borderY;
    if (innerWidth <= 0.0 || innerHeight <= 0.0) {
        throw VbError(vberr::InvalidProcedureCall, source,
                      QStringLiteral("Invalid procedure call or argument: the picture box has "
                                     "no room inside its border"));
    }
    Box.Cls();
    // The picture's pixels become twips first, since FitPicture needs both sizes in one unit.
    const double tpp = PictureBox::pictureTwipsPerPixel();
    const QSizeF fitted =
        FitPicture(Picture.width() * tpp, Picture.height() * tpp, innerWidth, innerHeight);
    const QPointF at = CentreOffsets(fitted, innerWidth, innerHeight);
    Box.surface().paintPicture(Picture, at.x(), at.y(), fitted.width(), fitted.height());
}

} // namespace qelm::cardola::modScalePicture
