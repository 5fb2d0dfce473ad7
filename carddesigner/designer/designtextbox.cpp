/*
 * Sets up the in-place text box of a text item: frameless, filled with its look's colours, and
 * reporting each text change through changed.
 */
#include "carddesigner/designer/designtextbox.h"

#include "platform/numberbox.h"

namespace qelm::cardola {

DesignTextBox::DesignTextBox(QWidget *parent)
    : QLineEdit(parent), TextItemLook(*this, QPalette::Text, QPalette::Base)
{
    setFrame(false);
    declareTextBox(this); // a text item's words
    setAutoFillBackground(true);
    applyColors();
    connect(this, &QLineEdit::textChanged, this, &DesignTextBox::changed);
}

void DesignTextBox::showAlignment(Qt::Alignment horizontal)
{
    setAlignment(horizontal);
}

} // namespace qelm::cardola
