/*
 * Turns layout lengths in twips into whole pixels of the primary screen. Every conversion asks the
 * screen for its logical resolution afresh, takes the twips per pixel of its own axis from that,
 * and rounds and clamps in one shared helper. A screen whose two axes differ in resolution
 * therefore scales widths and heights differently.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

QScreen *primaryScreen()
{
    // Without a QGuiApplication there are no screens to ask, and the callers fall back on
    // kDefaultDpi.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

// Whole screen pixels, held within what a widget can take, so that a
// length read from a damaged file cannot overflow.
int screenPixels(double twips, double twipsPerPixel)
{
    // Halves go to even: at 15 twips per pixel, 37.5 twips are 2.5 pixels and give 2.
    const double pixels = std::nearbyint(twips / twipsPerPixel);
    // NaN has to leave here, as it would pass the clamp and then be converted to int, which is
    // undefined.
    if (std::isnan(pixels))
        return 0;
    return int(std::clamp(pixels, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX)));
}

} // namespace

double screenTwipsPerPixelX()
{
    const QScreen *screen = primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : kDefaultDpi;
    return twipsPerPixel(dpi > 0 ? dpi : kDefaultDpi);
}

double screenTwipsPerPixelY()
{
    const QScreen *screen = primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : kDefaultDpi;
    return twipsPerPixel(dpi > 0 ? dpi : kDefaultDpi);
}

int twipsToScreenX(double twips)
{
    return screenPixels(twips, screenTwipsPerPixelX());
}

int twipsToScreenY(double twips)
{
    return screenPixels(twips, screenTwipsPerPixelY());
}

QSize twipsToScreenSize(double width, double height)
{
    return QSize(twipsToScreenX(width), twipsToScreenY(height));
}

QRect twipsToScreenRect(double left, double top, double width, double height)
{
    return QRect(twipsToScreenX(left), twipsToScreenY(top), twipsToScreenX(width),
                 twipsToScreenY(height));
}

} // namespace qelm
