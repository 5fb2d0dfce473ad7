#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace qelm {
class DrawingSurface;
class ImageSurface;
} // namespace qelm

namespace qelm::cardola {

// A picture box: a picture shown at its natural size from the top-left
// corner (cut at the box's edge), and a drawing surface of the box's size in
// twips whose content, once anything is drawn, is what the box shows and
// what Image answers. Position, size and Tag come from the Extender.
class PictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QImage Image READ Image STORED false)

public:
    // dpi: the resolution the drawn content is kept at.
    Q_INVOKABLE explicit PictureBox(QWidget *parent = nullptr, double dpi = 96.0);
    ~PictureBox() override;

    QImage Picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    qint32 BackColor() const { return qint32(m_backColor); }
    void setBackColor(qint32 value);

    // The box's content: what was drawn, or the picture on the back colour.
    QImage Image() const;
    bool hasDrawing() const { return m_drawn; }

    // The surface to draw on, sized to the box; drawing on it makes the
    // drawing the box's content.
    DrawingSurface &surface();
    // Clears what was drawn; the picture shows again.
    Q_INVOKABLE void Cls();

    // Twips per pixel of a picture's natural size.
    static double pictureTwipsPerPixel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitSurface() const;

    QImage m_picture;
    quint32 m_backColor = 0xFFFFFF;
    double m_dpi;
    mutable std::unique_ptr<ImageSurface> m_surface;
    bool m_drawn = false;
};

} // namespace qelm::cardola
