/*
 * Shows the frame that SizerFrame computes and feeds it mouse input converted to twips. Events on
 * a grip come through eventFilter() and resize; events on the body come through the mouse handlers
 * and drag. The frame answers through its changed callback, which runs layOut() to place the
 * widget, its grips, the move block and the mask. WidgetItem is the adapter through which the
 * frame reads and places the bound widget.
 */
#include "sizer.h"

#include "carddesigner/cards/extender.h"

#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegion>

#include <cmath>

namespace qelm::cardola {

namespace {

// An item placed through its twips values; a negative size is refused.
class WidgetItem : public SizerItem
{
public:
    explicit WidgetItem(QWidget *widget) : m_widget(widget) {}

    TwipsRect bounds() const override
    {
        if (!m_widget)
            return {};
        return {Extender::left(m_widget), Extender::top(m_widget), Extender::width(m_widget),
                Extender::height(m_widget)};
    }

    void place(const TwipsRect &r) override
    {
        // A refusal leaves the widget as it was; SizerFrame notices by reading bounds() again
        // after placing.
        if (!m_widget || r.width < 0 || r.height < 0)
            return;
        Extender::setBounds(m_widget, r.left, r.top, r.width, r.height);
    }

private:
    // Becomes null when the widget is deleted elsewhere; bounds() is then an empty rectangle and
    // place() does nothing.
    QPointer<QWidget> m_widget;
};

int px(double twips)
{
    return twipsToScreenX(twips);
}

int py(double twips)
{
    return twipsToScreenY(twips);
}

// Held buttons add up: left and middle together give 5. A press or release passes one button, a
// move passes all that are down.
qint16 buttonNumber(Qt::MouseButtons buttons)
{
    qint16 n = 0;
    if (buttons & Qt::LeftButton)
        n |= 1;
    if (buttons & Qt::RightButton)
        n |= 2;
    if (buttons & Qt::MiddleButton)
        n |= 4;
    return n;
}

qint16 shiftNumber(Qt::KeyboardModifiers modifiers)
{
    qint16 n = 0;
    if (modifiers & Qt::ShiftModifier)
        n |= 1;
    if (modifiers & Qt::ControlModifier)
        n |= 2;
    if (modifiers & Qt::AltModifier)
        n |= 4;
    return n;
}

// Indexed like SizerFrame::gripPlace(): 0 to 2 along the top, 3 and 4 at the sides, 5 to 7 along
// the bottom. The two orders must stay the same, or a grip shows the wrong direction.
const Qt::CursorShape gripCursors[8] = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
    Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeFDiagCursor};

} // namespace

Sizer::Sizer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Sizer"));
    m_block = new QFrame(this);
    m_block->setObjectName(QStringLiteral("Shape1"));
    m_block->setFrameShape(QFrame::Box);
    m_block->setAutoFillBackground(true);
    QPalette blockColours = m_block->palette();
    blockColours.setColor(QPalette::Window, blockColours.color(QPalette::Highlight));
    blockColours.setColor(QPalette::WindowText, blockColours.color(QPalette::Mid));
    m_block->setPalette(blockColours);
    // The block covers the body in move mode; without this it would take the presses that the
    // Sizer needs for dragging.
    m_block->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_block->hide();
    for (int i = 0; i < 8; ++i) {
        auto *grip = new QLabel(this);
        grip->setObjectName(QStringLiteral("Label1_%1").arg(i));
        grip->setFrameShape(QFrame::Box);
        grip->setAutoFillBackground(true);
        QPalette p = grip->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Highlight));
        grip->setPalette(p);
        grip->setCursor(gripCursors[i]);
        // The grips are plain labels, so their mouse events are picked up in eventFilter().
        grip->installEventFilter(this);
        grip->show();
        grip->raise();
        m_grips[size_t(i)] = grip;
    }
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    QAction *lock = m_popup->addAction(QStringLiteral("Lock"));
    lock->setObjectName(QStringLiteral("mnuPopLock"));
    connect(lock, &QAction::triggered, this,
            trapped(QStringLiteral("mnuPopLock_Click"), [this] { ChangeMoveState(); }));
    setCursor(Qt::SizeAllCursor);
    // Connected only after the block and all grips exist, because the setFrame() call that follows
    // runs layOut() at once, which uses them.
    m_frame.changed = [this] { layOut(); };
    m_frame.setFrame({0, 0, 4 * SizerFrame::GripSize, 4 * SizerFrame::GripSize});
    raise();
    // Grips around nothing would only cover the card's corner.
    hide();
}

Sizer::~Sizer()
{
    // The callback captures this widget, so it is cut before the members are destroyed.
    m_frame.changed = nullptr;
}

void Sizer::ChangeMoveState()
{
    m_frame.ChangeMoveState();
}

void Sizer::setBoundControl(QWidget *item)
{
    m_bound = item;
    if (!item) {
        // The frame holds a bare pointer to the adapter and must let go of it before m_item
        // destroys it.
        m_frame.setBoundControl(nullptr);
        m_item.reset();
        hide();
        return;
    }
    m_item = std::make_unique<WidgetItem>(item);
    // The frame's left and top are measured in the item's container, so both widgets need the same
    // parent. Qt hides a widget when its parent changes, hence the show() afterwards.
    if (item->parentWidget() && item->parentWidget() != parentWidget())
        setParent(item->parentWidget());
    show();
    raise();
    // Wraps the frame around the item, which triggers layOut() with the new parent already in
    // place.
    m_frame.setBoundControl(m_item.get());
}

void Sizer::ReadProperties(const QVariantMap &bag)
{
    m_frame.setMoveMode(bag.value(QStringLiteral("MoveMode"), false).toBool());
}

QVariantMap Sizer::WriteProperties() const
{
    QVariantMap bag;
    // Only a value other than the default is stored; ReadProperties() takes a missing entry as
    // false.
    if (m_frame.MoveMode())
        bag.insert(QStringLiteral("MoveMode"), true);
    return bag;
}

void Sizer::gripDrag(int index, double x, double y)
{
    m_frame.ResizeByHandle(index, x, y);
}

void Sizer::bodyPress(Qt::MouseButton button, double x, double y)
{
    // Recorded first, so the DragMove() on a left press measures a distance of 0 and moves nothing
    // until the pointer does.
    m_frame.pressBody(x, y);
    if (button == Qt::LeftButton)
        m_frame.DragMove(x, y);
    else if (button == Qt::RightButton)
        ChangeMoveState();
}

void Sizer::bodyMove(Qt::MouseButtons buttons, double x, double y)
{
    // An exact comparison: with a second button held as well, the drag pauses.
    if (buttons == Qt::LeftButton)
        m_frame.DragMove(x, y);
}

void Sizer::bodyRelease(Qt::MouseButton button, double x, double y)
{
    // Applies any motion left since the last move event.
    if (button == Qt::LeftButton)
        m_frame.DragMove(x, y);
}

bool Sizer::eventFilter(QObject *watched, QEvent *event)
{
    int index = -1;
    for (int i = 0; i < 8; ++i) {
        if (watched == m_grips[size_t(i)])
            index = i;
    }
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    // Only the mouse cases below read it; other events are no QMouseEvent.
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseMove:
        // The position is relative to the grip, as ResizeByHandle() expects. The grip travels with
        // the frame, so each event brings only the step still to be made, not the distance since
        // the press.
        if (mouse->buttons() == Qt::LeftButton) {
            const QPointF at = mouse->position();
            trapErrors(QStringLiteral("Label1_MouseMove"), [&] {
                gripDrag(index, at.x() * screenTwipsPerPixelX(), at.y() * screenTwipsPerPixelY());
            });
        }
        // Consumed even when nothing was dragged, so a grip's mouse events do not go on to the
        // body handlers and start a move.
        return true;
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton)
            trapErrors(QStringLiteral("Label1_MouseDown"), [this] { ChangeMoveState(); });
        return true;
    case QEvent::MouseButtonRelease:
        // The menu opens on release; the press before it has already toggled the move state.
        if (mouse->button() == Qt::RightButton)
            m_popup->popup(mouse->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonDblClick:
        trapErrors(QStringLiteral("Label1_DblClick"), [this] { ChangeMoveState(); });
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Sizer::mousePressEvent(QMouseEvent *event)
{
    const double x = event->position().x() * screenTwipsPerPixelX();
    const double y = event->position().y() * screenTwipsPerPixelY();
    // Listeners are told before the frame reacts, so they still see the old mode and position.
    emit MouseDown(buttonNumber(event->button()), shiftNumber(event->modifiers()), float(x),
                   float(y));
    trapErrors(QStringLiteral("Sizer_MouseDown"), [&] { bodyPress(event->button(), x, y); });
}

void Sizer::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x() * screenTwipsPerPixelX();
    const double y = event->position().y() * screenTwipsPerPixelY();
    emit MouseMove(buttonNumber(event->buttons()), shiftNumber(event->modifiers()), float(x),
                   float(y));
    trapErrors(QStringLiteral("Sizer_MouseMove"), [&] { bodyMove(event->buttons(), x, y); });
}

void Sizer::mouseReleaseEvent(QMouseEvent *event)
{
    const double x = event->position().x() * screenTwipsPerPixelX();
    const double y = event->position().y() * screenTwipsPerPixelY();
    emit MouseUp(buttonNumber(event->button()), shiftNumber(event->modifiers()), float(x),
                 float(y));
    trapErrors(QStringLiteral("Sizer_MouseUp"), [&] { bodyRelease(event->button(), x, y); });
}

// The base class would forward to mousePressEvent(). This does not, so the second press of a
// double click emits no MouseDown and records no press point.
void Sizer::mouseDoubleClickEvent(QMouseEvent *)
{
    trapErrors(QStringLiteral("Sizer_DblClick"), [this] { ChangeMoveState(); });
}

void Sizer::layOut()
{
    const TwipsRect f = m_frame.frame();
    // The properties keep the exact twips, while the widget geometry below is in whole pixels.
    setProperty("Left", f.left);
    setProperty("Top", f.top);
    setProperty("Width", f.width);
    setProperty("Height", f.height);
    setGeometry(px(f.left), py(f.top), std::max(0, px(f.width)), std::max(0, py(f.height)));
    QRegion grips;
    for (int i = 0; i < 8; ++i) {
        const QPointF at = m_frame.gripPlace(i);
        QLabel *grip = m_grips[size_t(i)];
        grip->setGeometry(px(at.x()), py(at.y()), px(SizerFrame::GripSize),
                          py(SizerFrame::GripSize));
        // Collected in the Sizer's own coordinates, as setMask() needs them.
        grips += grip->geometry();
    }
    const TwipsRect block = m_frame.moveBlock();
    // The block is two grips smaller than the frame: a frame 150 wide gives -50, which is shown as
    // 0.
    m_block->setGeometry(px(block.left), py(block.top), std::max(0, px(block.width)),
                         std::max(0, py(block.height)));
    m_block->setVisible(m_frame.moveBlockVisible());
    // Outside move mode the body lets the pointer through to the item.
    if (m_frame.MoveMode())
        clearMask();
    else
        setMask(grips);
}

} // namespace qelm::cardola
