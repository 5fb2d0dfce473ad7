/*
 * Carries a text item's look between its properties and the widget that shows it. The font lives
 * on the widget alone, while colours and alignment are kept here as raw values and pushed to the
 * widget. A change ends with lookChanged(), so a derived class can react, and lookInto() copies
 * the whole look into a card item. The constructor does not touch the widget, so the derived class
 * calls applyColors() itself.
 */
#include "textitemlook.h"

#include "carddesigner/model/carditem.h"

#include "platform/colors.h"

#include <QWidget>

namespace qelm::cardola {

TextItemLook::TextItemLook(QWidget &widget, QPalette::ColorRole text, QPalette::ColorRole back)
    : m_widget(widget), m_textRole(text), m_backRole(back)
{
}

QString TextItemLook::FontName() const
{
    return m_widget.font().family();
}

bool TextItemLook::FontBold() const
{
    return m_widget.font().bold();
}

double TextItemLook::FontSize() const
{
    // Qt gives -1 here for a font whose size was set in pixels.
    return m_widget.font().pointSizeF();
}

bool TextItemLook::FontItalic() const
{
    return m_widget.font().italic();
}

void TextItemLook::changeFont(const std::function<void(QFont &)> &change)
{
    // font() gives no way to edit in place: a copy is changed and set again, which keeps its other
    // attributes.
    QFont f = m_widget.font();
    change(f);
    m_widget.setFont(f);
    lookChanged();
}

void TextItemLook::setFontName(const QString &value)
{
    changeFont([&value](QFont &f) { f.setFamily(value); });
}

void TextItemLook::setFontBold(bool value)
{
    changeFont([value](QFont &f) { f.setBold(value); });
}

void TextItemLook::setFontSize(double value)
{
    // Qt takes no point size of 0 or less; such a value changes nothing and lookChanged() does not
    // run.
    if (value > 0)
        changeFont([value](QFont &f) { f.setPointSizeF(value); });
}

void TextItemLook::setFontItalic(bool value)
{
    changeFont([value](QFont &f) { f.setItalic(value); });
}

void TextItemLook::setForeColor(qint32 value)
{
    // The cast keeps the bits, so ForeColor() gives back the same number, negative ones included.
    m_foreColor = quint32(value);
    applyColors();
    lookChanged();
}

void TextItemLook::setBackColor(qint32 value)
{
    m_backColor = quint32(value);
    applyColors();
    lookChanged();
}

void TextItemLook::setAlignment_(qint32 value)
{
    // The number is kept as given, because lookInto() hands it on rather than the Qt flag.
    m_alignment = value;
    showAlignment(CardItem::horizontalAlignment(value));
    lookChanged();
}

void TextItemLook::lookInto(CardItem &item) const
{
    const QFont f = m_widget.font();
    item.fontName = f.family();
    item.fontSize = f.pointSizeF();
    item.fontBold = f.bold();
    item.fontItalic = f.italic();
    item.foreColor = m_foreColor;
    item.backColor = m_backColor;
    item.alignment = m_alignment;
}

void TextItemLook::applyColors()
{
    QPalette p = m_widget.palette();
    p.setColor(m_textRole, toQColor(m_foreColor));
    p.setColor(m_backRole, toQColor(m_backColor));
    p.setColor(QPalette::Window, toQColor(m_backColor));
    m_widget.setPalette(p);
}

} // namespace qelm::cardola
