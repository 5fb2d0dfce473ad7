/*
 * Draws a horizontal bar filled in proportion to where the value lies between the minimum and the
 * maximum. The setters and readProperties store numbers as given, without checking them against
 * each other, so they can be set in any order. The bounding happens in fraction(), which
 * paintEvent calls to work out the filled width.
 */
#include "ctlprogress.h"

#include "toolboxsupport.h"

#include <QPainter>

namespace qelm {

ctlProgress::ctlProgress(QWidget *parent)
    : QWidget(parent), m_barColor(tbx::sysHighlight), m_backColor(tbx::sysButtonFace)
{
}

void ctlProgress::setMin(int value)
{
    m_min = value;
    update();
}

void ctlProgress::setMax(int value)
{
    m_max = value;
    update();
}

void ctlProgress::setValue(int value)
{
    // Callers may report the same progress repeatedly; an unchanged value costs no repaint.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void ctlProgress::setBarColor(quint32 value)
{
    m_barColor = value;
    update();
}

void ctlProgress::setBackColor(quint32 value)
{
    m_backColor = value;
    update();
}

double ctlProgress::fraction() const
{
    // An empty or reversed range counts as no progress, which also avoids a division by zero.
    if (m_max <= m_min)
        return 0.0;
    // Converting to double before subtracting keeps wide integer ranges from overflowing. With 0
    // to 200 and a value of 50 the share is 0.25; values outside the range are bounded to 0 or 1
    // below.
    const double share = (double(m_value) - m_min) / (double(m_max) - m_min);
    return qBound(0.0, share, 1.0);
}

void ctlProgress::readProperties(const PropertyBag &bag)
{
    m_min = tbx::bagRead(bag, QStringLiteral("min"), 0).toInt();
    m_max = tbx::bagRead(bag, QStringLiteral("max"), 100).toInt();
    m_value = tbx::bagRead(bag, QStringLiteral("value"), 0).toInt();
    m_barColor = tbx::toLong(tbx::bagRead(bag, QStringLiteral("barcolor"), {}), tbx::sysHighlight);
    m_backColor =
        tbx::toLong(tbx::bagRead(bag, QStringLiteral("backcolor"), {}), tbx::sysButtonFace);
    update();
}

void ctlProgress::writeProperties(PropertyBag &bag) const
{
    tbx::bagWrite(bag, QStringLiteral("min"), m_min, 0);
    tbx::bagWrite(bag, QStringLiteral("max"), m_max, 100);
    tbx::bagWrite(bag, QStringLiteral("value"), m_value, 0);
    tbx::bagWrite(bag, QStringLiteral("barcolor"), m_barColor, tbx::sysHighlight);
    tbx::bagWrite(bag, QStringLiteral("backcolor"), m_backColor, tbx::sysButtonFace);
}

void ctlProgress::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

QVariantMap ctlProgress::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

QSize ctlProgress::sizeHint() const
{
    return QSize(160, 18);
}

void ctlProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, tbx::toColor(m_backColor));
    const QRect inner = area.adjusted(1, 1, -1, -1);
    // The inner area leaves one pixel on each side for the frame. At the hinted width of 160 it is
    // 158 wide, so a fraction of 0.25 gives 39.5, rounded to 40 pixels.
    const int filled = int(std::nearbyint(inner.width() * fraction()));
    if (filled > 0)
        painter.fillRect(QRect(inner.topLeft(), QSize(filled, inner.height())),
                         tbx::toColor(m_barColor));
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges just outside the given size, so the
    // rectangle is shrunk by one to keep them inside the widget.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.ctlProgress", qelm::ctlProgress)
