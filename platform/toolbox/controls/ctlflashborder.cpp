/*
 * Draws a coloured frame round a container and swaps its colour while a timer runs. The running
 * timer is itself the flashing flag, and m_lit says which of the two colours is due at the next
 * paint. The border size is kept in twips and converted by one helper for both the margins and the
 * painting, so children and frame agree on the width. The bag functions carry the two colours and
 * the size, not the flashing state or its interval.
 */
#include "ctlflashborder.h"

#include "platform/colors.h"
#include "toolboxsupport.h"
#include "platform/twips.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace qelm {

namespace {

// In twips, 1440 to the inch: 60 * 96 / 1440 = 4 pixels at 96 dpi.
constexpr int defaultBorderSize = 60;

int borderPixels(int twips, const QWidget *widget)
{
    // In the default rounding mode halves go to the even number, so 2.5 pixels become 2.
    return int(std::nearbyint(twipsToPixels(twips, widget->logicalDpiX())));
}

} // namespace

ctlFlashBorder::ctlFlashBorder(QWidget *parent)
    : QWidget(parent), m_borderSize(defaultBorderSize), m_backColor(vbButtonFace)
{
    // Only the interval is set; the timer stays stopped, so a new control shows a steady border.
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
    // Starting twice leaves the running phase alone instead of restarting it.
    if (on == m_timer.isActive())
        return;
    if (on) {
        // The front colour shows at once, not after the first interval.
        m_lit = true;
        m_timer.start();
    } else {
        m_timer.stop();
        // Stopping in either phase returns the border to the back colour.
        m_lit = false;
    }
    update();
}

void ctlFlashBorder::setFlashInterval(int milliseconds)
{
    // The floor of 50 keeps 0 out, which would make the timer fire on every pass of the event
    // loop.
    m_timer.setInterval(qMax(50, milliseconds));
}

void ctlFlashBorder::toggle()
{
    m_lit = !m_lit;
    update();
}

void ctlFlashBorder::applyMargins()
{
    const int pixels = borderPixels(m_borderSize, this);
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
    // Only the frame is drawn: inside it the container's own background and
    // children show, as on any plain container.
    QPainter painter(this);
    const int pixels = borderPixels(m_borderSize, this);
    if (pixels <= 0)
        return;
    const QColor border = toQColor(currentBorderColor());
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), pixels), border);
    // QRect's bottom is top + height - 1, hence the + 1: with height 100 and 4 pixels the strip
    // starts at 96 and ends at 99. The right strip follows the same rule.
    painter.fillRect(QRect(r.left(), r.bottom() - pixels + 1, r.width(), pixels), border);
    painter.fillRect(QRect(r.left(), r.top(), pixels, r.height()), border);
    painter.fillRect(QRect(r.right() - pixels + 1, r.top(), pixels, r.height()), border);
}

void ctlFlashBorder::readProperties(const PropertyBag &bag)
{
    // The colours go straight into their fields; setBorderSize then limits the size, sets the
    // margins and asks for the repaint that shows all three.
    m_backColor = tbx::readColor(bag, QStringLiteral("backcolor"), vbButtonFace);
    m_frontColor = tbx::readColor(bag, QStringLiteral("frontcolor"), 0x0000FFu);
    setBorderSize(bag.readProperty(QStringLiteral("bordersize"), defaultBorderSize).toInt());
}

void ctlFlashBorder::writeProperties(PropertyBag &bag) const
{
    // The last argument is the default that is left out of the bag, so it must match the one in
    // readProperties or a saved control would load differently.
    bag.writeProperty(QStringLiteral("backcolor"), m_backColor, vbButtonFace);
    bag.writeProperty(QStringLiteral("frontcolor"), m_frontColor, 0x0000FFu);
    bag.writeProperty(QStringLiteral("bordersize"), m_borderSize, defaultBorderSize);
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
