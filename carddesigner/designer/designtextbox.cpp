#include "carddesigner/designer/designtextbox.h"

#include "carddesigner/model/carditem.h"

#include "platform/colors.h"

namespace qelm::cardola {

DesignTextBox::DesignTextBox(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAutoFillBackground(true);
    applyColors();
}

void DesignTextBox::changeFont(const std::function<void(QFont &)> &change)
{
    QFont f = font();
    change(f);
    setFont(f);
}

void DesignTextBox::setFontName(const QString &value)
{
    changeFont([&value](QFont &f) { f.setFamily(value); });
}

void DesignTextBox::setFontBold(bool value)
{
    changeFont([value](QFont &f) { f.setBold(value); });
}

void DesignTextBox::setFontSize(double value)
{
    if (value > 0)
        changeFont([value](QFont &f) { f.setPointSizeF(value); });
}

void DesignTextBox::setFontItalic(bool value)
{
    changeFont([value](QFont &f) { f.setItalic(value); });
}

void DesignTextBox::setForeColor(qint32 value)
{
    m_foreColor = quint32(value);
    applyColors();
}

void DesignTextBox::setBackColor(qint32 value)
{
    m_backColor = quint32(value);
    applyColors();
}

void DesignTextBox::setAlignment_(qint32 value)
{
    m_alignment = value;
    setAlignment(CardItem::horizontalAlignment(value));
}

void DesignTextBox::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Text, toQColor(m_foreColor));
    p.setColor(QPalette::Base, toQColor(m_backColor));
    p.setColor(QPalette::Window, toQColor(m_backColor));
    setPalette(p);
}

} // namespace qelm::cardola
