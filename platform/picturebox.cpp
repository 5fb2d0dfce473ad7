/*
 * Shows an off-screen image in a widget: drawing goes to the surface, and a repaint only copies
 * its image to the top left corner. Also reads pictures from a property bag.
 */
#include "platform/picturebox.h"

#include "platform/core/componentregistry.h"
#include "imagesurface.h"
#include "twips.h"

#include <QPainter>

namespace qelm {

// The resolution is in dots per inch: 1440 / 15 twips per pixel gives 96.
PictureBox::PictureBox(double width, double height, QWidget *parent)
    : QWidget(parent), m_surface(std::make_unique<ImageSurface>(
                           width, height, kTwipsPerInch / screenTwipsPerPixelX()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() = default;

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface->image());
}

QImage readPicture(const PropertyBag &bag, const QString &name)
{
    const QVariant value = bag.readProperty(name, QVariant());
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>();
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return QImage::fromData(value.toByteArray());
    return QImage();
}

} // namespace qelm
