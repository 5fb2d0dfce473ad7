/*
 * Paints one label entry of the layout and passes presses and double clicks on as signals that
 * carry the box's index. Setters change the entry first and then call refresh, which derives the
 * widget's pixel geometry from it, so the model stays the only source of position and size. Code
 * that changes the entry directly must call refresh itself, or the widget stays at its old place.
 */
#include "reportdesigner/designer/designtextbox.h"

#include "pagescale.h"

#include "layout/reportlayout.h"

#include "platform/colors.h"
#include "platform/errortrap.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qelm::quillet {

DesignTextBox::DesignTextBox(ReportLayout &layout, int index, QWidget *page)
    : QWidget(page), m_layout(layout), m_index(index)
{
    // The layout is held by reference, so it must outlive the box; the entry should exist by now,
    // as refresh reads its geometry.
    setObjectName(QStringLiteral("Label"));
    refresh();
}

LayoutBox &DesignTextBox::box() const
{
    // A box whose entry left the layout (a new layout before the designer
    // caught up) stands on a blank one, never out of range.
    if (m_index < 1 || m_index > m_layout.labels.size()) {
        // One blank entry serves all boxes without an entry of their own and is reset at each
        // call, so values set on it do not last.
        static LayoutBox gone;
        gone = LayoutBox();
        return gone;
    }
    // Looked up at each call rather than kept as a pointer, which would dangle when the list
    // reallocates.
    return m_layout.labels[m_index - 1];
}

double DesignTextBox::Left() const
{
    return box().left;
}
double DesignTextBox::Top() const
{
    return box().top;
}
double DesignTextBox::Width() const
{
    return box().width;
}
double DesignTextBox::Height() const
{
    return box().height;
}

void DesignTextBox::setLeft(double value)
{
    box().left = value;
    refresh();
}

void DesignTextBox::setTop(double value)
{
    box().top = value;
    refresh();
}

void DesignTextBox::setWidth(double value)
{
    // A width below one twip, negative ones included, becomes 1.
    box().width = std::max(1.0, value);
    refresh();
}

void DesignTextBox::setHeight(double value)
{
    box().height = std::max(1.0, value);
    refresh();
}

QString DesignTextBox::Caption() const
{
    return box().caption;
}

void DesignTextBox::setCaption(const QString &text)
{
    box().caption = text;
    // The text does not affect the geometry, so a repaint is enough.
    update();
}

QString DesignTextBox::Tag() const
{
    return box().tag;
}

void DesignTextBox::refresh()
{
    const LayoutBox &b = box();
    setGeometry(PageScale::pixels(QRectF(b.left, b.top, b.width, b.height)));
    update();
}

void DesignTextBox::paintEvent(QPaintEvent *)
{
    const LayoutBox &b = box();
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(quint32(b.backColor)));
    QFont font(b.fontName.isEmpty() ? QStringLiteral("Arial") : b.fontName);
    // Points at the page's scale: 20 twips each.
    font.setPixelSize(std::max(1, PageScale::pixelsY(b.fontSize * 20.0)));
    font.setBold(b.fontBold);
    font.setItalic(b.fontItalic);
    font.setUnderline(b.fontUnderline);
    font.setStrikeOut(b.fontStrikethru);
    painter.setFont(font);
    painter.setPen(toQColor(quint32(b.foreColor)));
    // 1 means right and 2 centred; any other value falls back to left.
    Qt::Alignment align = Qt::AlignLeft;
    if (b.alignment == 1)
        align = Qt::AlignRight;
    else if (b.alignment == 2)
        align = Qt::AlignHCenter;
    painter.drawText(rect(), int(align | Qt::AlignTop | Qt::TextWordWrap), b.caption);
    if (b.borderStyle == 1) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so without
        // the shrink its right and bottom sides would be clipped.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DesignTextBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = PageScale::twips(event->position());
    emit pressed(m_index, event->button(), event->modifiers(), at.x(), at.y());
}

void DesignTextBox::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked(m_index);
}

} // namespace qelm::quillet
