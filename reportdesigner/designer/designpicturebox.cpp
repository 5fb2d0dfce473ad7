/*
 * Shows one picture entry of the layout and writes geometry changes straight back to it, so the
 * widget holds no size of its own to keep in step. Drawing has two stages: fitPicture renders a
 * picture onto the background at the entry's size and stores the result in the model, and
 * paintEvent only scales that result to the screen. The tag is just remembered; it is read again
 * when the size or the background changes.
 */
#include "designpicturebox.h"

#include "pagescale.h"
#include "picturefitting.h"

#include "layout/reportlayout.h"

#include "platform/colors.h"
#include "platform/imagesurface.h"
#include "platform/twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qelm::quillet {

DesignPictureBox::DesignPictureBox(ReportLayout &layout, int index, QWidget *page)
    : QWidget(page), m_layout(layout), m_index(index)
{
    // The layout is held by reference and must outlive the box.
    setObjectName(QStringLiteral("Pic"));
    refresh();
}

LayoutPicture &DesignPictureBox::picture() const
{
    // A box whose entry left the layout (a new layout before the designer
    // caught up) stands on a blank one, never out of range.
    if (m_index < 1 || m_index > m_layout.pictures.size()) {
        // Blanked at each call, so whatever a setter writes to a missing entry is lost by the next
        // access.
        static LayoutPicture gone;
        gone = LayoutPicture();
        return gone;
    }
    return m_layout.pictures[m_index - 1];
}

double DesignPictureBox::Left() const
{
    return picture().left;
}
double DesignPictureBox::Top() const
{
    return picture().top;
}
double DesignPictureBox::Width() const
{
    return picture().width;
}
double DesignPictureBox::Height() const
{
    return picture().height;
}

void DesignPictureBox::setLeft(double value)
{
    picture().left = value;
    refresh();
}

void DesignPictureBox::setTop(double value)
{
    picture().top = value;
    refresh();
}

void DesignPictureBox::setWidth(double value)
{
    const double width = std::max(1.0, value);
    // An unchanged size ends here and spares loading and fitting the file again.
    if (width == picture().width)
        return;
    // Stored before the refit, because fitPicture takes its surface size from the model.
    picture().width = width;
    refresh();
    refitAfterResize();
}

void DesignPictureBox::setHeight(double value)
{
    const double height = std::max(1.0, value);
    if (height == picture().height)
        return;
    picture().height = height;
    refresh();
    refitAfterResize();
}

void DesignPictureBox::setBackColor(quint32 color)
{
    m_backColor = color;
    QImage image;
    // The old colour is baked into the stored drawing, so a new one needs the picture fitted again
    // from its file.
    if (!m_tag.isEmpty() && image.load(m_tag))
        fitPicture(image);
    update();
}

void DesignPictureBox::fitPicture(const QImage &image)
{
    ImageSurface drawing(picture().width, picture().height);
    drawing.setBackColor(m_backColor);
    PictureFitting::fit(image, drawing);
    picture().image = drawing.image().copy();
    update();
}

void DesignPictureBox::refitAfterResize()
{
    // Both edges must lie strictly beyond 50 twips; a box at exactly 50 keeps its drawing.
    if (m_tag.isEmpty() || !(Top() > 50.0) || !(Left() > 50.0))
        return;
    QImage image;
    if (image.load(m_tag))
        fitPicture(image);
}

void DesignPictureBox::refresh()
{
    const LayoutPicture &p = picture();
    setGeometry(PageScale::pixels(QRectF(p.left, p.top, p.width, p.height)));
    update();
}

void DesignPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_backColor));
    const QImage &image = picture().image;
    if (image.isNull())
        return;
    // The drawing was made at 96 dots to the inch, 15 twips a pixel.
    const double drawn = twipsPerPixel(kDefaultDpi);
    // At 120 dots to the inch a pixel is 12 twips, so a drawing 100 pixels wide is painted 100 *
    // 15 / 12 = 125 wide and still fills its box.
    const QRectF target(0, 0, image.width() * drawn / PageScale::twipsPerPixelX(),
                        image.height() * drawn / PageScale::twipsPerPixelY());
    painter.drawImage(target, image);
}

void DesignPictureBox::mousePressEvent(QMouseEvent *event)
{
    // The position is relative to the box's own corner, not to the page.
    const QPointF at = PageScale::twips(event->position());
    emit pressed(m_index, event->button(), event->modifiers(), at.x(), at.y());
}

void DesignPictureBox::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked(m_index);
}

} // namespace qelm::quillet
