#pragma once

#include <QWidget>

class QToolButton;

namespace qelm::cardola {

// The up-down buttons beside a field: each click asks for a step up or down;
// the owner works out the value from the field and writes it there.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    UpDown(qint32 step, qint32 minimum, qint32 maximum, QWidget *parent = nullptr);

    qint32 step() const { return m_step; }
    qint32 minimum() const { return m_minimum; }
    qint32 maximum() const { return m_maximum; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    // +step or -step.
    void stepped(qint32 by);

private:
    qint32 m_step;
    qint32 m_minimum;
    qint32 m_maximum;
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace qelm::cardola
