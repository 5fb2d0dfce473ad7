/*
 * Draws a label's pixmap as large as its contents area allows, proportions kept, and leaves a
 * label without one to QLabel.
 */
#include "picturelabel.h"

#include "picturefit.h"

#include <QPainter>

namespace qelm {

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent) {}

QRectF PictureLabel::pictureRect() const
{
    const QPixmap shown = pixmap();
    if (shown.isNull())
        return {};
    const QRect box = contentsRect();
    const QSizeF size = shown.deviceIndependentSize();
    return modScalePicture::WithinBox(size.width(), size.height(), box.width(), box.height())
        .translated(box.topLeft());
}

void PictureLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's own painting is bypassed here, so the frame must be drawn explicitly.
    drawFrame(&painter);
    const QRectF at = pictureRect();
    if (at.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source is in the pixmap's own pixels, unlike the device-independent size in
    // pictureRect().
    painter.drawPixmap(at, shown, QRectF(shown.rect()));
}

} // namespace qelm
