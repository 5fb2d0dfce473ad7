/*
 * Paints a bar whose filled part is the place of the value between two limits. The setters store
 * what they are given without checking it against the other fields, so limits and value may arrive
 * in any order. Bad combinations are dealt with in fraction, which the painting relies on for a
 * share from 0 to 1.
 */
#include "ctlprogress.h"

#include "toolboxsupport.h"

#include <QPainter>

namespace qelm {

ctlProgress::ctlProgress(QWidget *parent)
    : QWidget(parent), m_barColor(vbHighlight), m_backColor(vbButtonFace)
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
    // Repeated reports of the same progress cost no repaint.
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
    // Also keeps the division below away from zero when both limits are equal.
    if (m_max <= m_min)
        return 0.0;
    // Converted to double before subtracting, because the distance between two ints can exceed
    // int. With limits 10 and 20, a value of 25 gives 1.5, which is cut to 1.
    const double share = (double(m_value) - m_min) / (double(m_max) - m_min);
    return qBound(0.0, share, 1.0);
}

void ctlProgress::readProperties(const PropertyBag &bag)
{
    // Fields are set directly so that one update at the end covers them all. The defaults here
    // must equal those in writeProperties, which leaves default values out.
    m_min = bag.readProperty(QStringLiteral("min"), 0).toInt();
    m_max = bag.readProperty(QStringLiteral("max"), 100).toInt();
    m_value = bag.readProperty(QStringLiteral("value"), 0).toInt();
    m_barColor = tbx::readColor(bag, QStringLiteral("barcolor"), vbHighlight);
    m_backColor = tbx::readColor(bag, QStringLiteral("backcolor"), vbButtonFace);
    update();
}

void ctlProgress::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("min"), m_min, 0);
    bag.writeProperty(QStringLiteral("max"), m_max, 100);
    bag.writeProperty(QStringLiteral("value"), m_value, 0);
    bag.writeProperty(QStringLiteral("barcolor"), m_barColor, vbHighlight);
    bag.writeProperty(QStringLiteral("backcolor"), m_backColor, vbButtonFace);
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
    painter.fillRect(area, toQColor(m_backColor));
    // One pixel on each side is kept free for the outline.
    const QRect inner = area.adjusted(1, 1, -1, -1);
    // At a width of 160 the inner width is 158, so a half share fills 79 pixels.
    const int filled = int(std::nearbyint(inner.width() * fraction()));
    if (filled > 0)
        painter.fillRect(QRect(inner.topLeft(), QSize(filled, inner.height())),
                         toQColor(m_barColor));
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges just beyond the rectangle's size; shrinking
    // it by one keeps them inside the widget.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.ctlProgress", qelm::ctlProgress)
