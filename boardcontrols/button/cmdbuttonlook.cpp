/*
 * Draws the command button's face from its settings, the current look and the hit mark.
 * PaintButton first fills in the container's colour, then takes one of two routes: a scaled
 * picture alone, or a flat face with two edge bands and a caption taken from lookRow. Nothing is
 * kept between calls except what is left on the surface, and each stage runs in its own step so
 * that one failure does not stop the next.
 */
#include "cmdbuttonlook.h"

#include "boardcontrols/button/modscalepicture.h"

#include <platform/colors.h>
#include <platform/drawingsurface.h>
#include <platform/imagesurface.h>

#include <cmath>
#include <exception>

namespace qelm {

namespace {

// A step of the drawing that fails is left out; the button still shows the
// rest.
template <typename F> void step(F &&f)
{
    // Only exceptions derived from std::exception are swallowed; others still reach the caller.
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

CmdLookRow lookRow(const CmdButtonSettings &s, CmdLook look)
{
    // The band takes the face colour of another look: Normal borrows from Hover, Hover from Down
    // and Down from Normal. Down also moves it to the left and top.
    switch (look) {
    case CmdLook::Hover:
        return {s.buttonHoverColor, s.buttonHoverCaption, s.buttonHoverCaptionColor,
                s.buttonDownColor, true};
    case CmdLook::Down:
        return {s.buttonDownColor, s.buttonDownCaption, s.buttonDownCaptionColor, s.buttonColor,
                false};
    case CmdLook::Normal:
        break;
    }
    return {s.buttonColor, s.buttonCaption, s.buttonCaptionColor, s.buttonHoverColor, true};
}

QPointF captionPosition(double width, double height, double captionWidth, double captionHeight)
{
    // A width of 1500 and a caption of 605 give 447.5, which rounds to 448. A caption wider than
    // the button gets a negative position.
    return QPointF(std::nearbyint(width / 2.0 - captionWidth / 2.0),
                   std::nearbyint(height / 2.0 - captionHeight / 2.0));
}

void PaintButton(DrawingSurface &surface, const CmdButtonSettings &settings, CmdLook look, bool hit,
                 std::optional<quint32> containerBack)
{
    const double width = surface.width();
    const double height = surface.height();
    if (containerBack) {
        step([&] {
            surface.clear();
            surface.filledBox(0.0, 0.0, width, height, *containerBack);
        });
    }

    if (settings.usePictures) {
        step([&] {
            const QImage &picture = look == CmdLook::Hover  ? settings.pictureHover
                                    : look == CmdLook::Down ? settings.pictureDown
                                                            : settings.picture;
            ImageSurface scaled(width, height,
                                DrawingSurface::twipsPerInch / DrawingSurface::twipsPerPixel);
            // Shows around a picture that does not fill the button.
            scaled.setBackColor(vbButtonFace);
            modScalePicture::DrawScaledPicture(picture, scaled);
            surface.paintPicture(scaled.image(), 0.0, 0.0, width, height);
        });
        // Picture mode ends here: no caption, bands or hit colour.
        return;
    }

    const CmdLookRow row = lookRow(settings, look);
    step([&] {
        surface.filledBox(0.0, 0.0, width, height,
                          hit && settings.hitEnabled ? settings.hitColor : row.face);
    });
    // Lives outside the steps because later ones print at it; if measuring fails it stays at 0, 0.
    QPointF at;
    step([&] {
        at = captionPosition(width, height, surface.textWidth(row.caption),
                             surface.textHeight(row.caption));
    });
    step([&] {
        const double band = settings.shadowWidth;
        if (row.bandsRightBottom) {
            surface.filledBox(width - band, 0.0, width, height, row.bandColor);
            surface.filledBox(0.0, height - band, width, height, row.bandColor);
        } else {
            surface.filledBox(0.0, 0.0, band, height, row.bandColor);
            surface.filledBox(0.0, 0.0, width, band, row.bandColor);
        }
    });
    step([&] {
        surface.foreColor = row.captionColor;
        surface.drawText(at.x(), at.y(), row.caption);
    });
    if (settings.includeCaptionShadow) {
        step([&] {
            surface.foreColor = row.bandColor;
            surface.drawText(at.x() + 15.0, at.y() + 15.0, row.caption);
        });
    }
}

} // namespace qelm
