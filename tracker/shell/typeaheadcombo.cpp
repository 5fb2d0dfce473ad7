/*
 * Splits the work between the event filter and textEdited. The filter sees a key before the box
 * does, so Delete or Backspace can set m_erase; the change that follows finds the flag, clears it
 * and is not completed. Without this, an erased ending would be filled in again at once.
 */
#include "typeaheadcombo.h"

#include "platform/numberbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qelm {

TypeAheadCombo::TypeAheadCombo(QComboBox *combo) : QObject(combo), m_combo(combo)
{
    // A name typed to find an entry: text, not a number.
    combo->setEditable(true);
    declareTextBox(combo);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
    // textEdited is sent for the user's changes only, not for setText, so filling in the entry
    // does not start another completion.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, &TypeAheadCombo::textEdited);
}

int TypeAheadCombo::completionIndex(const QStringList &entries, const QString &text)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).startsWith(text, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

bool TypeAheadCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // In an empty, disabled or read-only box the key changes nothing, and a flag set here
        // would wrongly stop the next letter's completion.
        if (m_combo->isEnabled() && !m_combo->lineEdit()->isReadOnly()
            && !m_combo->currentText().isEmpty())
            m_erase = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter acts as Tab: the focus moves on and nothing is typed.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(m_combo, &tab);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TypeAheadCombo::textEdited(const QString &text)
{
    if (text.isEmpty() || m_erase) {
        m_erase = false;
        return;
    }
    QStringList entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries.append(m_combo->itemText(i));
    const int match = completionIndex(entries, text);
    if (match < 0)
        return;
    QLineEdit *edit = m_combo->lineEdit();
    // Read before setCurrentIndex, which rewrites the text and moves the caret.
    const int caret = edit->cursorPosition();
    m_combo->setCurrentIndex(match);
    const QString whole = m_combo->itemText(match);
    if (edit->text() != whole)
        edit->setText(whole);
    // The negative length selects backwards and leaves the caret after the typed part: "an"
    // completed to "Anna" gives setSelection(4, -2), so "na" is selected and the next letter
    // replaces it.
    edit->setSelection(int(whole.size()), caret - int(whole.size()));
}

} // namespace qelm
