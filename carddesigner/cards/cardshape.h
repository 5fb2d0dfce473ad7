#pragma once

#include <QWidget>

namespace qelm::cardola {

// The background shape of a card: a rectangle in the card's colour.
class CardShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)

public:
    Q_INVOKABLE explicit CardShape(QWidget *parent = nullptr);

    qint32 BackColor() const { return qint32(m_backColor); }
    void setBackColor(qint32 value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_backColor = 0xFFFFFF;
};

} // namespace qelm::cardola
