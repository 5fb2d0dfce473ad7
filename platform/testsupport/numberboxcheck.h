#pragma once

// The check of the boxes a person types into, run over every window the
// readability check opens. Each such box is either a number box, read through
// the gate it is bound to (NumberBox::bind), or declared as a box of text
// (qelm::declareTextBox); date and time boxes are boxes of their own kind.
// Each number box is then typed into as a person types, under en_GB and
// de_DE, a table of texts made from its gate's own range and places: the
// number meant must be read, every other text refused with a message that
// names the box, and a stored value the box would not take from a person
// (more places, Null) must come back as it stands when nothing was typed.
//
// A folder's test that can save a window registers a driver with
// QELM_NUMBER_SAVES: the same table is typed, the window's own save pressed,
// and what the row holds compared, on SQLite and on PostgreSQL.

#include "platform/core/connectionstring.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QLineEdit;
class QLocale;
class QWidget;

namespace qelm {
class TypedNumber;
}

namespace qelm::test {

// Every box of the window a person can type into, on every tab and stacked
// page: a line edit that is not read-only (a spin box's or combo box's own
// edit counts as that box), an editable combo box, a spin box, a text edit
// that is not read-only. Date and time boxes (the QDateTimeEdit family, the
// platform's OptionalDateEdit) are left out, and so is a box hidden on
// purpose, itself or a panel it sits in (not a page waiting its turn).
QList<QWidget *> typingBoxes(QWidget *window);
// The box as a fault line names it: object name (else class), class, and
// the caption beside it: txtRate (QLineEdit, "Payment Rate").
QString boxName(const QWidget *box);
// The line edit a number box's gate is kept on: the box itself, or a combo
// box's or spin box's own edit; nullptr when the box is bound to no gate.
QLineEdit *numberBoxOf(QWidget *box);
// Types the text over what the box shows, as a person does: everything
// selected, then the keys (an empty text erases what was there).
void typeOver(QLineEdit *edit, const QString &text);
// The text put over what the box shows: typed as typeOver does, or, with
// `paste`, pasted from the clipboard into the emptied box.
void typeOrPaste(QLineEdit *edit, const QString &text, bool paste);

// Changes a field of the box's window other than the box, as a person does,
// for a save that writes the row again with the box left alone: in the
// panel nearest the box that holds one, the first field in sight and
// enabled that can be changed so: a list (its next entry), a date or time
// (its first section stepped), a box declared text (a letter added at its
// end), another number box (a number its gate takes, typed). Answers the
// field as boxName() names it, or an empty text when there is none.
QString changeAnotherField(QLineEdit *box);

// One text of a number box's table, and what the box must make of it: the
// number meant (a whole number as qint64 for a box of no places, else a
// double; Null for an empty box that takes it), or nothing when it must be
// refused.
struct TypedCase
{
    QString what; // "other separator", "out of range (above)", ...
    QString typed;
    std::optional<QVariant> meant;
};
// The table of a gate in a locale, worked from its range and places.
QList<TypedCase> typedCases(const TypedNumber &gate, bool takesEmpty, const QLocale &locale);
// Values the box would not take from a person, which a row may hold all the
// same (an import, another program, an older save): more places than the
// gate keeps (inside its range where it can be) first, then the whole
// numbers next beyond its range above and below (where it has such bounds),
// and Null.
QList<QVariant> storedOutsideTheGate(const TypedNumber &gate);

// The faults of one number box (a bound line edit), one line each: typed as
// a person types (select all, then the keys), under en_GB and de_DE, each
// text of its table must read as the number meant or be refused with a
// message naming the box; a shown value with more places than it takes, and
// a Null, and values beyond its range must read back unchanged. The box's
// text and the default locale are put back afterwards.
QStringList numberBoxFaults(QLineEdit *box);

// The faults of every box of the window a person types into: a box neither
// bound to a gate nor declared text ("neither a number box nor declared
// text"), a spin box declared text (it holds a number all the same), and
// each number box's own faults, each line naming the box.
QStringList typingBoxFaults(QWidget *window);

// Whether the window check fails on the faults of its typing boxes, or only
// reports them (one warning line each). QELM_TYPING_BOXES=fail or =report
// overrides the default for a run.
bool typingBoxFaultsFail();
// A window (by the name QELM_WINDOW registers it under) whose typing boxes
// are known not to pass yet: with the check failing, it is expected to fail
// (and fails once it passes, so the entry goes).
bool registerTypingBoxesStillFailing(const char *name, const char *what);
std::optional<QString> typingBoxesStillFailing(const QString &name);

// One number box of a window that saves what it holds into a row, as the
// folder's test drives it.
struct SavedNumberBox
{
    QString name; // as the fault lines name it: "frmAbsenceEdit txtRate"
    // Opens the window on the row (again; the previous window goes) and
    // answers the number box in it.
    std::function<QLineEdit *()> open;
    // Presses the window's save as a person does.
    std::function<void()> save;
    // What the row holds in the box's column now.
    std::function<QVariant()> stored;
    // Writes a value into the row behind the window's back, as an import or
    // another program may.
    std::function<void(const QVariant &)> store;
};
// The faults of saving the box, under en_GB and de_DE: for each text of its
// table, typed into the freshly opened window and saved, the row holds the
// number meant; a refused text stores nothing (the row keeps what it held),
// shows a message naming the box and leaves the text in the box. A row
// holding what the box would not take typed (storedOutsideTheGate; a value
// its column cannot hold is passed over) opens showing it as the box itself
// shows that value (NumberBox::show), and is kept, with no message naming
// the box, by a save with nothing typed and by one after another field of
// the window was changed (changeAnotherField).
QStringList savedNumberBoxFaults(const SavedNumberBox &box);

// What a folder's save driver is handed: the backend of this run, and the
// place its boxes are checked.
class NumberSaves
{
public:
    explicit NumberSaves(db::Backend backend) : m_backend(backend) {}
    db::Backend backend() const { return m_backend; }
    void check(const SavedNumberBox &box)
    {
        m_faults << savedNumberBoxFaults(box);
        ++m_boxes;
    }
    const QStringList &faults() const { return m_faults; }
    int boxes() const { return m_boxes; }

private:
    db::Backend m_backend;
    QStringList m_faults;
    int m_boxes = 0;
};
using NumberSavesDriver = void (*)(NumberSaves &saves);
bool registerNumberSaves(const char *name, NumberSavesDriver drive);
struct NumberSavesEntry
{
    QString name;
    NumberSavesDriver drive = nullptr;
};
const QList<NumberSavesEntry> &numberSavesRegistered();

} // namespace qelm::test

// Registers a driver of a window's saves; the body gets `saves`, whose
// backend() says which database to make, and calls saves.check() for each
// number box of the window it can save.
#define QELM_NUMBER_SAVES(Name)                                                                    \
    static void qelmNumberSaves_##Name(::qelm::test::NumberSaves &saves);                          \
    [[maybe_unused]] static const bool qelmNumberSavesRegistered_##Name =                          \
        ::qelm::test::registerNumberSaves(#Name, &qelmNumberSaves_##Name);                         \
    static void qelmNumberSaves_##Name([[maybe_unused]] ::qelm::test::NumberSaves &saves)

// A window whose typing boxes are not all bound or declared yet.
#define QELM_TYPING_BOXES_STILL_FAILING(Class, what)                                               \
    [[maybe_unused]] static const bool qelmTypingBoxesStillFailing_##Class =                       \
        ::qelm::test::registerTypingBoxesStillFailing(#Class, what);
