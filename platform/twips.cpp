#include "twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <cmath>

namespace qelm {

namespace {

QScreen *primaryScreen()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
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
    return int(std::nearbyint(twips / screenTwipsPerPixelX()));
}

int twipsToScreenY(double twips)
{
    return int(std::nearbyint(twips / screenTwipsPerPixelY()));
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
