#include "twips.h"

#include <QGuiApplication>
#include <QScreen>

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

} // namespace qelm
