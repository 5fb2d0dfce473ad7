#pragma once

#include "paintersurface.h"

#include <QImage>
#include <QList>

namespace qelm {

// A picture to draw on: a QImage of a size in twips at a resolution, white
// unless told otherwise. Previews draw their pages here; cards are drawn here
// before they are written as JPEGs.
class ImageSurface : public PainterSurface
{
public:
    explicit ImageSurface(double width, double height, double dpi = 96.0);
    ~ImageSurface() override;

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    double dpi() const { return m_dpi; }
    double pixelTwips() const override { return twipsPerInch / m_dpi; }

    // Resizes the picture; what was drawn stays at the top-left corner and
    // new area shows the background.
    void setSize(double width, double height);
    // Setting the background clears the picture to it (the current point
    // stays).
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);

    // The picture as drawn so far (the current page).
    const QImage &image();
    // Every page: those ended by newPage, then the current one.
    QList<QImage> pages();

    // A point in twips as a position in the image's pixels.
    QPointF toPixels(const QPointF &twips) const;

protected:
    bool beginPainting(QPainter &painter) override;
    QPointF deviceDpi() const override { return QPointF(m_dpi, m_dpi); }
    quint32 backgroundColor() const override { return m_backColor; }
    void doClear() override;
    void doNewPage() override;
    bool doEndDoc() override;

private:
    QImage blankImage() const;

    double m_width;
    double m_height;
    double m_dpi;
    quint32 m_backColor = 0xFFFFFF;
    QImage m_image;
    QList<QImage> m_earlierPages;
};

} // namespace qelm
