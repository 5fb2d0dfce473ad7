/*
 * Runs a small pop-up as a chain of three timers over one rectangle, m_place, which is kept in
 * twips and turned into pixels by place() alone. Showing the window or giving it focus starts
 * m_up, whose stepUp() raises the rectangle to its resting top and then starts m_duration. That
 * timer's end, or a click on the label, goes through startClosing() to m_down, and stepDown()
 * lowers the rectangle until it is off the work area and closes the window.
 */
#include "frmswipestatus.h"

#include "toastgeometry.h"

#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace qelm::fennix {

FrmSwipeStatus::FrmSwipeStatus(const QString &lastSyncMessage, const QString &lastError,
                               const QRectF &workArea, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this)), m_up(new QTimer(this)), m_duration(new QTimer(this)),
      m_down(new QTimer(this)), m_work(workArea)
{
    setWindowTitle(QStringLiteral("Fennix Status "));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    setPalette(p);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true); // a long message or error wraps inside the toast
    m_label->setText(ToastGeometry::text(lastSyncMessage, lastError));
    m_label->installEventFilter(this);

    // Without a screen, an area of 1024 by 768 pixels stands in, so the start and resting places
    // still have a size to work from.
    if (m_work.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        m_work = QRectF(0, 0, area.width() * screenTwipsPerPixelX(),
                        area.height() * screenTwipsPerPixelY());
    }
    m_place = ToastGeometry::start(m_work.width(), m_work.height());
    // A message that wraps to more lines than the toast holds makes it taller
    // (it still rests on the foot of the work area) rather than being cut.
    const int labelWidth = twipsToScreenX(m_place.width() - 30);
    // The width less 30 and the 20 added here match the label's margins in place(), so change them
    // together. At 15 twips to the pixel, a label 60 pixels high needs 60 * 15 + 20 = 920 twips,
    // and a lower toast grows to that.
    const double needed = m_label->heightForWidth(labelWidth) * screenTwipsPerPixelY() + 20;
    if (needed > m_place.height())
        m_place.setHeight(needed);
    m_up->setInterval(10);
    m_duration->setInterval(4000);
    m_duration->setSingleShot(true);
    m_down->setInterval(10);
    connect(m_up, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrPositionUp_Timer"), [this] { stepUp(); }));
    connect(m_duration, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrDuration_Timer"), [this] { startClosing(); }));
    connect(m_down, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrPositionDown_Timer"), [this] { stepDown(); }));
    place();
}

QString FrmSwipeStatus::labelText() const
{
    return m_label->text();
}

bool FrmSwipeStatus::slidingUp() const
{
    return m_up->isActive();
}

bool FrmSwipeStatus::slidingDown() const
{
    return m_down->isActive();
}

void FrmSwipeStatus::place()
{
    setGeometry(twipsToScreenX(m_place.left()), twipsToScreenY(m_place.top()),
                twipsToScreenX(m_place.width()), twipsToScreenY(m_place.height()));
    m_label->setGeometry(twipsToScreenX(10), twipsToScreenY(10),
                         twipsToScreenX(m_place.width() - 30),
                         twipsToScreenY(m_place.height() - 20));
}

void FrmSwipeStatus::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A toast that is resting or leaving must not start up again, or m_up and m_down would pull
    // against each other.
    if (!m_down->isActive() && !m_duration->isActive())
        m_up->start();
}

void FrmSwipeStatus::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!m_down->isActive() && !m_duration->isActive())
        m_up->start();
}

bool FrmSwipeStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease)
        trapErrors(QStringLiteral("lblStats_Click"), [this] { clickLabel(); });
    return QWidget::eventFilter(watched, event);
}

void FrmSwipeStatus::clickLabel()
{
    startClosing();
}

void FrmSwipeStatus::startClosing()
{
    // Still sliding up: a click is not taken yet.
    if (m_up->isActive())
        return;
    // Ends the rest early on a click, so its timeout does not follow while the toast is already
    // leaving.
    m_duration->stop();
    m_down->start();
}

void FrmSwipeStatus::stepUp()
{
    // Worked out from the present height, so a toast made taller for its text stops higher up. The
    // test comes before the move, so the top may end less than one step above the resting line.
    const double resting = ToastGeometry::restingTop(m_work.height(), m_place.height());
    if (m_place.top() <= resting) {
        m_up->stop();
        m_duration->start();
        return;
    }
    m_place.moveTop(m_place.top() - ToastGeometry::step);
    place();
}

void FrmSwipeStatus::stepDown()
{
    if (m_place.top() >= m_work.height() + 20) {
        m_down->stop();
        // Sent before close(), so directly connected receivers run while the toast is still open.
        emit closedItself();
        close();
        return;
    }
    m_place.moveTop(m_place.top() + ToastGeometry::step);
    place();
}

} // namespace qelm::fennix
