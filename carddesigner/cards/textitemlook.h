#pragma once

#include <QPalette>
#include <QString>

#include <functional>

class QFont;
class QWidget;

namespace qelm::cardola {

struct CardItem;

// The look of a card's text item on the widget that shows it, under the
// names the card layout archive reads and writes: font, colours as
// 0x00BBGGRR values and an alignment of 0 (left), 1 (right) or 2 (centre).
// A card's text box and the designer's share it; each says which palette
// roles its text and background take (the window's takes the background
// too) and how it aligns.
class TextItemLook
{
public:
    QString FontName() const;
    void setFontName(const QString &value);
    bool FontBold() const;
    void setFontBold(bool value);
    double FontSize() const;
    void setFontSize(double value);
    bool FontItalic() const;
    void setFontItalic(bool value);
    qint32 ForeColor() const { return qint32(m_foreColor); }
    void setForeColor(qint32 value);
    qint32 BackColor() const { return qint32(m_backColor); }
    void setBackColor(qint32 value);
    qint32 Alignment() const { return m_alignment; }
    void setAlignment_(qint32 value);

    // Writes the look as it stands into the text item it shows.
    void lookInto(CardItem &item) const;

protected:
    TextItemLook(QWidget &widget, QPalette::ColorRole text, QPalette::ColorRole back);
    ~TextItemLook() = default;

    // Shows the item's alignment across its box (Qt's horizontal flag).
    virtual void showAlignment(Qt::Alignment horizontal) = 0;
    // The colours as they stand, on the widget's palette.
    void applyColors();
    // Runs after each change of the look through its members.
    virtual void lookChanged() {}

private:
    void changeFont(const std::function<void(QFont &)> &change);

    QWidget &m_widget;
    QPalette::ColorRole m_textRole;
    QPalette::ColorRole m_backRole;
    quint32 m_foreColor = 0x000000;
    quint32 m_backColor = 0xFFFFFF;
    qint32 m_alignment = 0;
};

} // namespace qelm::cardola
