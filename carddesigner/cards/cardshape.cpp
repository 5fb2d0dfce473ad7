/*
 * Paints a card's background in a single colour; setting the colour stores it and schedules the
 * repaint that shows it.
 */
#include "cardshape.h"

#include "platform/colors.h"

#include <QPainter>

namespace qelm::cardola {

CardShape::CardShape(QWidget *parent) : QWidget(parent) {}

void CardShape::setBackColor(qint32 value)
{
    m_backColor = quint32(value);
    update();
}

void CardShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_backColor));
}

} // namespace qelm::cardola
