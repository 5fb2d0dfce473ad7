/*
 * Stacks two arrow buttons and turns each click into one stepped signal with the signed step; the
 * range is only kept for the owner to read, not applied here.
 */
#include "updown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qelm::cardola {

UpDown::UpDown(qint32 step, qint32 minimum, qint32 maximum, QWidget *parent)
    : QWidget(parent), m_step(step), m_minimum(minimum), m_maximum(maximum)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    // While held down the button repeats its clicks, so one long press gives a run of steps.
    m_up->setAutoRepeat(true);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    m_down->setAutoRepeat(true);
    for (QToolButton *button : {m_up, m_down}) {
        button->setFixedSize(16, 11);
        column->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(m_step); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-m_step); });
}

} // namespace qelm::cardola
