#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace qelm {

class ImageSurface;
class PropertyBag;

// A picture box that keeps its drawing: whatever is drawn on its surface
// stays until it is drawn over or cleared, and every repaint shows it. The
// surface has the size in twips its owner gives it, at the screen's
// resolution; the owner resizes it when the box's size changes.
class PictureBox : public QWidget
{
public:
    PictureBox(double width, double height, QWidget *parent = nullptr);
    ~PictureBox() override;

    ImageSurface &surface() const { return *m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<ImageSurface> m_surface;
};

// A picture saved in a control's property bag: an image, or the bytes of an
// image file; a null image when there is none or it cannot be read.
QImage readPicture(const PropertyBag &bag, const QString &name);

} // namespace qelm
