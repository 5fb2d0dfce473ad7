/*
 * Shows the selection frame as a widget and turns pointer input on its grips and body into changes
 * of the frame and the bound object. Mouse events arrive in pixels, are turned into twips and go
 * to the grip and body methods, which change the frame through setFrameRect. The frame in
 * m_geometry is the source of truth; the widget's place, the grips and the mask are derived from
 * it. A grip drag changes only the frame until the release writes the bound object, while a body
 * drag in move mode writes it at each step.
 */
#include "qelmsizer.h"

#include "pagescale.h"

#include "platform/colors.h"
#include "platform/errortrap.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qelm::quillet {

namespace {

// Grips are numbered row by row: 0, 1, 2 along the top, 3 and 4 at the sides, 5, 6, 7 along the
// bottom. Opposite grips share a cursor, and the sides take the default case.
Qt::CursorShape gripCursor(int index)
{
    switch (index) {
    case 0:
    case 7:
        return Qt::SizeFDiagCursor;
    case 2:
    case 5:
        return Qt::SizeBDiagCursor;
    case 1:
    case 6:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

QPointF rounded(double x, double y)
{
    return QPointF(std::nearbyint(x), std::nearbyint(y));
}

} // namespace

qelmSizer::qelmSizer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qelmSizer1"));
    setAttribute(Qt::WA_NoSystemBackground);
    const QColor highlight = toQColor(vbHighlight);
    for (int i = 0; i < 8; ++i) {
        auto *grip = new QLabel(this);
        grip->setObjectName(QStringLiteral("Grip"));
        // eventFilter reads this property back to learn which grip an event belongs to.
        grip->setProperty("Index", i);
        grip->setAutoFillBackground(true);
        QPalette palette = grip->palette();
        palette.setColor(QPalette::Window, highlight);
        grip->setPalette(palette);
        grip->resize(PageScale::pixelsX(SizerGeometry::GripSize),
                     PageScale::pixelsY(SizerGeometry::GripSize));
        grip->installEventFilter(this);
        m_grips[size_t(i)] = grip;
    }
    m_geometry.setFrame(QRectF(0, 0, 4 * SizerGeometry::GripSize, 4 * SizerGeometry::GripSize));
    place();
    hide();
}

qelmSizer::~qelmSizer() = default;

QRectF qelmSizer::boundRect() const
{
    // The QPointer turns null when the bound object is deleted, so a vanished box gives an empty
    // rectangle.
    if (!m_bound)
        return {};
    return QRectF(m_bound->property("Left").toDouble(), m_bound->property("Top").toDouble(),
                  m_bound->property("Width").toDouble(), m_bound->property("Height").toDouble());
}

void qelmSizer::setBoundControl(QObject *box)
{
    // The new object is stored first, then move mode ends, then the frame is laid. With null the
    // last step does nothing and the frame stays where it was.
    m_bound = box;
    if (m_moveState)
        setMoveState(false);
    wrapBound();
}

void qelmSizer::wrapBound()
{
    if (m_bound)
        setFrameRect(SizerGeometry::around(boundRect()));
}

void qelmSizer::setMoveState(bool on)
{
    // The hatched body follows the mode, and layOut must run to swap the mask, since the mask
    // decides whether the body gets the pointer.
    m_moveState = on;
    m_shape1 = on;
    layOut();
}

void qelmSizer::setLeft(double value)
{
    // Changes the frame only; the bound object is not written. moveLeft keeps the width, where
    // QRectF's setLeft would keep the right edge instead.
    QRectF f = m_geometry.frame();
    f.moveLeft(value);
    setFrameRect(f);
}

void qelmSizer::setTop(double value)
{
    QRectF f = m_geometry.frame();
    f.moveTop(value);
    setFrameRect(f);
}

void qelmSizer::setWidth(double value)
{
    QRectF f = m_geometry.frame();
    f.setWidth(std::max(1.0, value));
    setFrameRect(f);
}

void qelmSizer::setHeight(double value)
{
    QRectF f = m_geometry.frame();
    f.setHeight(std::max(1.0, value));
    setFrameRect(f);
}

void qelmSizer::setFrameRect(const QRectF &frame)
{
    // Compared before the new frame is stored. Grips, mask and inner rectangle depend on the size
    // alone, so a mere move needs no new layout.
    const bool resized = frame.size() != m_geometry.frame().size();
    m_geometry.setFrame(frame);
    place();
    if (resized)
        layOut();
}

void qelmSizer::place()
{
    setGeometry(PageScale::pixels(m_geometry.frame()));
}

void qelmSizer::layOut()
{
    // A frame too small for its grips keeps them where they were.
    if (m_geometry.gripsFit()) {
        for (int i = 0; i < 8; ++i) {
            // Grip places are relative to the frame's corner, which is also this widget's origin,
            // so they need only the change to pixels.
            const QPointF at = m_geometry.gripPlace(i);
            m_grips[size_t(i)]->move(PageScale::pixelsX(at.x()), PageScale::pixelsY(at.y()));
        }
    }
    // Outside move mode only the grips and the outline take the pointer.
    if (m_moveState) {
        clearMask();
    } else {
        QRegion region;
        for (QLabel *grip : m_grips)
            region += grip->geometry();
        const QRect inner = PageScale::pixels(m_geometry.innerRect());
        // The inner rectangle grown by a pixel, less the same one shrunk by a pixel, leaves a thin
        // ring along the outline that paintEvent draws.
        region += QRegion(inner.adjusted(-1, -1, 1, 1)) - QRegion(inner.adjusted(1, 1, -1, -1));
        setMask(region);
    }
    update();
}

void qelmSizer::gripPress(int index, Qt::MouseButton, double x, double y)
{
    m_press = rounded(x, y);
    m_pressedGrip = index;
    if (index >= 0 && index < 8)
        m_grips[size_t(index)]->setCursor(gripCursor(index));
    m_shape2 = true;
    update();
}

void qelmSizer::gripMove(int index, Qt::MouseButtons buttons, double x, double y)
{
    // x and y count from the grip's corner, and the grip travels with the frame, so each event
    // carries only the step still to take. With grip 4, x = 30 widens the frame by 30; the grip
    // follows, and the same pointer place then reads about 0.
    if (!(buttons & Qt::LeftButton))
        return;
    const QRectF before = m_geometry.frame();
    if (m_geometry.dragGrip(index, x, y)) {
        const QRectF after = m_geometry.frame();
        // dragGrip has already stored the new frame. The old one is put back so that setFrameRect
        // sees the change of size and lays out the grips and mask; otherwise it would compare the
        // new frame with itself and skip that.
        m_geometry.setFrame(before);
        setFrameRect(after);
    }
}

void qelmSizer::gripRelease(int, Qt::MouseButton button, double, double)
{
    if (!m_bound || button != Qt::LeftButton)
        return;
    // The frame is one grip larger than the box on every side, so the border is taken off before
    // the four properties are written.
    const QRectF box = SizerGeometry::inside(m_geometry.frame());
    m_bound->setProperty("Top", box.top());
    m_bound->setProperty("Left", box.left());
    m_bound->setProperty("Width", box.width());
    m_bound->setProperty("Height", box.height());
    // A frame dragged below the box's least size follows the box again.
    wrapBound();
}

void qelmSizer::bodyPress(Qt::MouseButton button, double x, double y)
{
    if (m_moveState && button == Qt::LeftButton)
        m_press = rounded(x, y);
}

void qelmSizer::bodyMove(Qt::MouseButtons buttons, double x, double y)
{
    if (!m_moveState || !(buttons & Qt::LeftButton))
        return;
    QRectF frame = m_geometry.frame();
    // The body's coordinates move along with the widget, so the press point stays the reference
    // for the whole drag. Pressed at (100, 100) and moved to (130, 100), the frame shifts by 30
    // and the pointer is at 100 inside it again.
    const QPointF delta = QPointF(x, y) - m_press;
    frame.translate(delta);
    setFrameRect(frame);
    if (m_bound) {
        // The step is added to the object's own position, so its size is left alone.
        m_bound->setProperty("Top", m_bound->property("Top").toDouble() + delta.y());
        m_bound->setProperty("Left", m_bound->property("Left").toDouble() + delta.x());
    }
}

bool qelmSizer::eventFilter(QObject *watched, QEvent *event)
{
    auto *grip = qobject_cast<QLabel *>(watched);
    const int index = grip ? grip->property("Index").toInt() : -1;
    if (index < 0 || index > 7)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF at = PageScale::twips(mouse->position());
    trapErrors(QStringLiteral("qelmSizer.Grip_Mouse"), [&] {
        if (type == QEvent::MouseButtonPress)
            gripPress(index, mouse->button(), at.x(), at.y());
        else if (type == QEvent::MouseMove)
            gripMove(index, mouse->buttons(), at.x(), at.y());
        else
            gripRelease(index, mouse->button(), at.x(), at.y());
    });
    // Answering true keeps these mouse events from the label itself; events of other types go on
    // as usual.
    return true;
}

void qelmSizer::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = PageScale::twips(event->position());
    trapErrors(QStringLiteral("qelmSizer.MouseDown"),
               [&] { bodyPress(event->button(), at.x(), at.y()); });
}

void qelmSizer::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = PageScale::twips(event->position());
    trapErrors(QStringLiteral("qelmSizer.MouseMove"),
               [&] { bodyMove(event->buttons(), at.x(), at.y()); });
}

void qelmSizer::paintEvent(QPaintEvent *)
{
    if (!m_shape1 && !m_shape2)
        return;
    QPainter painter(this);
    const QColor highlight = toQColor(vbHighlight);
    const QRect inner = PageScale::pixels(m_geometry.innerRect());
    if (m_shape2) {
        painter.setPen(QPen(highlight, 1));
        // A one-pixel pen draws drawRect's right and bottom lines one pixel beyond the given size,
        // so taking one off keeps them within the inner rectangle.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
    }
    if (m_shape1) {
        painter.setPen(QPen(highlight, 1, Qt::DashLine));
        painter.setBrush(QBrush(highlight, Qt::BDiagPattern));
        // One pixel further in than the solid outline, so both can be seen together.
        painter.drawRect(inner.adjusted(1, 1, -2, -2));
    }
}

} // namespace qelm::quillet
