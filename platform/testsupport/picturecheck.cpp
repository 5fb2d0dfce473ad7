/*
 * Grabs a widget, unites the matching pixels into one rectangle and scales it back to widget
 * pixels.
 */
#include "picturecheck.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace qelm::test {

QRect shownArea(QWidget *widget, const QColor &colour)
{
    const QImage grab = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto near = [&colour](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) <= 8
               && std::abs(qGreen(pixel) - colour.green()) <= 8
               && std::abs(qBlue(pixel) - colour.blue()) <= 8;
    };
    // Starts null, so the first match alone sets it; a stray match elsewhere stretches it.
    QRect area;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            if (near(grab.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
        }
    }
    // A grab at a device ratio above 1 holds more pixels than the widget.
    const qreal ratio = grab.devicePixelRatio();
    // At ratio 2, a 40 x 30 area at 20, 10 becomes 20 x 15 at 10, 5.
    if (ratio > 1.0 && !area.isEmpty())
        area = QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio).toRect();
    return area;
}

} // namespace qelm::test
