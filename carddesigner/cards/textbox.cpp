#include "textbox.h"

#include "platform/colors.h"

namespace qelm::cardola {

TextBox::TextBox(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyColors();
}

void TextBox::setFontName(const QString &value)
{
    QFont f = font();
    f.setFamily(value);
    setFont(f);
}

void TextBox::setFontBold(bool value)
{
    QFont f = font();
    f.setBold(value);
    setFont(f);
}

void TextBox::setFontSize(double value)
{
    if (value <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(value);
    setFont(f);
}

void TextBox::setFontItalic(bool value)
{
    QFont f = font();
    f.setItalic(value);
    setFont(f);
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
    const Qt::Alignment horizontal =
        value == 0 ? Qt::AlignLeft : value == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    setAlignment(horizontal | Qt::AlignTop);
}

void TextBox::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(m_foreColor));
    p.setColor(QPalette::Window, toQColor(m_backColor));
    setPalette(p);
}

} // namespace qelm::cardola
