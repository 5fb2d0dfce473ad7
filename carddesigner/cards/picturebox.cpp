/*
 * A widget with two layers: a picture that was set, and a drawing surface that hides it once asked
 * for. The m_drawn flag decides which layer Image() and paintEvent() use; surface() sets it and
 * Cls() clears it.
 */
#include "carddesigner/cards/picturebox.h"

#include "extender.h"

#include "platform/colors.h"
#include "platform/imagesurface.h"
#include "platform/twips.h"

#include <QPainter>

namespace qelm::cardola {

PictureBox::PictureBox(QWidget *parent, double dpi) : QWidget(parent), m_dpi(dpi) {}

PictureBox::~PictureBox() = default;

double PictureBox::pictureTwipsPerPixel()
{
    return DrawingSurface::twipsPerPixel;
}

// A drawing already made keeps hiding the new picture until Cls() is called.
void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setBackColor(qint32 value)
{
    m_backColor = quint32(value);
    if (m_surface)
        m_surface->setBackColor(m_backColor);
    update();
}

// Made on first use and resized only when the box's size has changed. It is const, with a mutable
// surface, so that Image() can call it; the minimum of 1 twip keeps an empty box from asking for a
// surface of no size.
void PictureBox::fitSurface() const
{
    const double w = std::max(1.0, Extender::width(this));
    const double h = std::max(1.0, Extender::height(this));
    if (!m_surface) {
        m_surface = std::make_unique<ImageSurface>(w, h, m_dpi);
        m_surface->setBackColor(m_backColor);
    } else if (m_surface->width() != w || m_surface->height() != h) {
        m_surface->setSize(w, h);
    }
}

DrawingSurface &PictureBox::surface()
{
    fitSurface();
    m_drawn = true;
    update();
    return *m_surface;
}

void PictureBox::Cls()
{
    if (m_surface)
        m_surface->clear();
    m_drawn = false;
    update();
}

QImage PictureBox::Image() const
{
    fitSurface();
    if (m_drawn)
        return m_surface->image();
    // Composed on a surface of its own, so reading the image leaves m_surface and m_drawn as they
    // were.
    ImageSurface composite(m_surface->width(), m_surface->height(), m_dpi);
    composite.setBackColor(m_backColor);
    if (!m_picture.isNull())
        composite.paintPicture(m_picture, 0, 0);
    return composite.image();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_backColor));
    if (m_drawn && m_surface) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_surface->image());
        return;
    }
    if (!m_picture.isNull()) {
        // Keeps the natural size on screen: at 15 twips per picture pixel and 12 per screen pixel,
        // 100 picture pixels cover 125.
        const double scale = pictureTwipsPerPixel() / screenTwipsPerPixelX();
        painter.drawImage(QRectF(0, 0, m_picture.width() * scale, m_picture.height() * scale),
                          m_picture);
    }
}

} // namespace qelm::cardola
