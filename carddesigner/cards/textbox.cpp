#include "textbox.h"

#include "carddesigner/model/carditem.h"

#include "platform/colors.h"

namespace qelm::cardola {

TextBox::TextBox(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyColors();
}

void TextBox::changeFont(const std::function<void(QFont &)> &change)
{
    QFont f = font();
    change(f);
    setFont(f);
}

void TextBox::setFontName(const QString &value)
{
    changeFont([&value](QFont &f) { f.setFamily(value); });
}

void TextBox::setFontBold(bool value)
{
    changeFont([value](QFont &f) { f.setBold(value); });
}

void TextBox::setFontSize(double value)
{
    if (value > 0)
        changeFont([value](QFont &f) { f.setPointSizeF(value); });
}

void TextBox::setFontItalic(bool value)
{
    changeFont([value](QFont &f) { f.setItalic(value); });
}

void TextBox::setForeColor(qint32 value)
{
    m_foreColor = quint32(value);
    applyColors();
}

void TextBox::setBackColor(qint32 value)
{
    m_backColor = quint32(value);
    applyColors();
}

void TextBox::setAlignment_(qint32 value)
{
    m_alignment = value;
    setAlignment(CardItem::horizontalAlignment(value) | Qt::AlignTop);
}

void TextBox::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(m_foreColor));
    p.setColor(QPalette::Window, toQColor(m_backColor));
    setPalette(p);
}

} // namespace qelm::cardola
