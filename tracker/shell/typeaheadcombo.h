#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;

namespace qelm {

// Completes a staff name as it is typed into an editable combo: the first
// entry that begins with the text (any case) fills the box, with the part not
// typed selected, and becomes the combo's current entry so that its key goes
// with it. Delete or Backspace lets the next change stand as typed, and Enter
// moves the focus on instead of typing anything.
class TypeAheadCombo : public QObject
{
    Q_OBJECT

public:
    // Attaches itself to the combo (its parent) and takes over completion.
    explicit TypeAheadCombo(QComboBox *combo);

    bool eraseFlag() const { return m_erase; }

    // The first entry that begins with the text, case ignored; -1 for none.
    static int completionIndex(const QStringList &entries, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textEdited(const QString &text);

    QComboBox *m_combo;
    bool m_erase = false;
};

} // namespace qelm
