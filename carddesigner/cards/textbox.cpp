/*
 * A plain-text label that shows a card's text item, with font, colours and alignment handled by
 * TextItemLook.
 */
#include "textbox.h"

namespace qelm::cardola {

TextBox::TextBox(QWidget *parent)
    : QLabel(parent), TextItemLook(*this, QPalette::WindowText, QPalette::Window)
{
    setTextFormat(Qt::PlainText);
    // Without this the label would not paint BackColor.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyColors();
}

void TextBox::showAlignment(Qt::Alignment horizontal)
{
    setAlignment(horizontal | Qt::AlignTop);
}

} // namespace qelm::cardola
