/*
 * Paints a plain background and, while lit, a border of four strips around it. A timer drives the
 * blinking: each tick flips m_lit and asks for a repaint, and paintEvent reads that flag to decide
 * whether the strips are drawn. The border size is held in twips and turned into pixels both for
 * the contents margins and for the painting, so the two must keep using the same conversion or
 * child content would overlap the border.
 */
#include "ctlflashborder.h"

#include "toolboxsupport.h"

#include <QEvent>
#include <QPainter>

namespace qelm {

namespace {

constexpr int defaultBorderSize = 60;

} // namespace

ctlFlashBorder::ctlFlashBorder(QWidget *parent)
    : QWidget(parent), m_borderSize(defaultBorderSize), m_backColor(tbx::sysButtonFace)
{
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &ctlFlashBorder::toggle);
    applyMargins();
}

void ctlFlashBorder::setBorderSize(int twips)
{
    m_borderSize = qMax(0, twips);
    applyMargins();
    update();
}

void ctlFlashBorder::setBackColor(quint32 value)
{
    m_backColor = value;
    update();
}

void ctlFlashBorder::setFrontColor(quint32 value)
{
    m_frontColor = value;
    update();
}

void ctlFlashBorder::setFlashing(bool on)
{
    // The running timer is itself the flashing state, so setting the same value again returns here
    // and does not disturb the rhythm of the blinking.
    if (on == m_timer.isActive())
        return;
    if (on) {
        // Starts lit, so the border shows at once and not only after the first interval.
        m_lit = true;
        m_timer.start();
    } else {
        m_timer.stop();
        m_lit = false;
    }
    update();
}

void ctlFlashBorder::setFlashInterval(int milliseconds)
{
    // The floor of 50 stops a zero or negative interval from flooding the event loop with
    // repaints; 10 becomes 50.
    m_timer.setInterval(qMax(50, milliseconds));
}

void ctlFlashBorder::toggle()
{
    m_lit = !m_lit;
    update();
}

void ctlFlashBorder::applyMargins()
{
    const int pixels = tbx::twipsToPixels(m_borderSize, this);
    setContentsMargins(pixels, pixels, pixels, pixels);
}

void ctlFlashBorder::changeEvent(QEvent *event)
{
    // A move to a screen of another resolution changes the border in pixels.
    if (event->type() == QEvent::ScreenChangeInternal)
        applyMargins();
    QWidget::changeEvent(event);
}

void ctlFlashBorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), tbx::toColor(m_backColor));
    const int pixels = tbx::twipsToPixels(m_borderSize, this);
    if (pixels <= 0 || !m_lit)
        return;
    const QColor border = tbx::toColor(m_frontColor);
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), pixels), border);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with a height of 20 and
    // 4 pixels of border, bottom is 19 and the strip covers rows 16 to 19. The right strip works
    // the same way.
    painter.fillRect(QRect(r.left(), r.bottom() - pixels + 1, r.width(), pixels), border);
    painter.fillRect(QRect(r.left(), r.top(), pixels, r.height()), border);
    painter.fillRect(QRect(r.right() - pixels + 1, r.top(), pixels, r.height()), border);
}

void ctlFlashBorder::readProperties(const PropertyBag &bag)
{
    m_backColor = tbx::toLong(tbx::bagRead(bag, QStringLiteral("backcolor"), {}),
                              tbx::sysButtonFace);
    m_frontColor = tbx::toLong(tbx::bagRead(bag, QStringLiteral("frontcolor"), {}), 0x0000FFu);
    // Goes through the setter, and last, because it clamps negative sizes, renews the margins and
    // requests the repaint that also shows the two colours assigned above.
    setBorderSize(tbx::bagRead(bag, QStringLiteral("bordersize"), defaultBorderSize).toInt());
}

void ctlFlashBorder::writeProperties(PropertyBag &bag) const
{
    tbx::bagWrite(bag, QStringLiteral("backcolor"), m_backColor, tbx::sysButtonFace);
    tbx::bagWrite(bag, QStringLiteral("frontcolor"), m_frontColor, 0x0000FFu);
    tbx::bagWrite(bag, QStringLiteral("bordersize"), m_borderSize, defaultBorderSize);
}

void ctlFlashBorder::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

QVariantMap ctlFlashBorder::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.ctlFlashBorder", qelm::ctlFlashBorder)
