/*
 * Keeps the current page as a QImage sized from twips and a resolution, with finished pages in a
 * list. Drawing goes through a painter opened on that image by beginPainting, and the painter is
 * ended before the image is handed out, stored as a page or replaced.
 */
#include "imagesurface.h"

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {
double validLength(double twips)
{
    return std::isfinite(twips) && twips > 0.0 ? twips : 0.0;
}

// Rounds up so that a part-covered pixel is included: 1000 twips at 96 dpi give 67. The tiny
// subtraction keeps rounding noise from turning an exact 96 into 97.
int pixelsFor(double twips, double dpi)
{
    // At least one pixel, so the image is never null for a zero size.
    return std::max(1, int(std::ceil(twips * dpi / DrawingSurface::twipsPerInch - 1.0e-9)));
}
} // namespace

ImageSurface::ImageSurface(double width, double height, double dpi)
    : m_width(validLength(width)), m_height(validLength(height)),
      m_dpi(std::isfinite(dpi) && dpi > 0.0 ? dpi : 96.0)
{
    m_image = blankImage();
}

ImageSurface::~ImageSurface()
{
    // Must happen here: m_image is destroyed before the base class destructor runs.
    endPainting();
}

QImage ImageSurface::blankImage() const
{
    QImage image(pixelsFor(m_width, m_dpi), pixelsFor(m_height, m_dpi), QImage::Format_RGB32);
    // QImage is null when the size cannot be allocated; beginPainting then refuses to draw.
    if (image.isNull())
        return image;
    const int dotsPerMetre = int(std::lround(m_dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(toQColor(m_backColor));
    return image;
}

void ImageSurface::setSize(double width, double height)
{
    endPainting();
    m_width = validLength(width);
    m_height = validLength(height);
    // Only the current page is resized; content beyond a smaller size is cut off.
    const QImage old = m_image;
    m_image = blankImage();
    if (!old.isNull() && !m_image.isNull()) {
        QPainter painter(&m_image);
        painter.drawImage(0, 0, old);
    }
}

void ImageSurface::setBackColor(quint32 color)
{
    m_backColor = color;
    doClear();
}

const QImage &ImageSurface::image()
{
    // A painter still open on the image could change a copy made from it.
    endPainting();
    return m_image;
}

QList<QImage> ImageSurface::pages()
{
    endPainting();
    QList<QImage> all = m_earlierPages;
    all.append(m_image);
    return all;
}

QPointF ImageSurface::toPixels(const QPointF &twips) const
{
    return twips * (m_dpi / twipsPerInch);
}

bool ImageSurface::beginPainting(QPainter &painter)
{
    if (m_image.isNull())
        return false;
    return painter.begin(&m_image);
}

void ImageSurface::doClear()
{
    // Every pixel, also the last part-covered row and column.
    if (QPainter *p = painter()) {
        p->save();
        // The rectangle is in pixels, so the painter's transform must not apply to it.
        p->resetTransform();
        p->fillRect(m_image.rect(), toQColor(m_backColor));
        p->restore();
    }
}

void ImageSurface::doNewPage()
{
    endPainting();
    m_earlierPages.append(m_image);
    m_image = blankImage();
}

bool ImageSurface::doEndDoc()
{
    return endPainting();
}

} // namespace qelm
