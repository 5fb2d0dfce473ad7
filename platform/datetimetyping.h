#pragma once

#include "platform/core/typeddatetime.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <optional>

class QDateTimeEdit;
class QKeyEvent;

namespace qelm {

// How every date and time box of the suite (each QDateTimeEdit, QDateEdit
// and QTimeEdit, wherever a window makes one) takes what is typed into it.
// A box on its own fixes each section up as it is typed, against the month
// it shows: "31/10/2026" typed over 01/11/2026 would end as 30/10/2026.
// Here the box's text is held as typed, and the whole value is read once
// (TypedDateTime) and set once, so the value saved is the value typed:
// - Typed whole: a typing that starts with no section chosen (nothing
//   selected, or the section the box selected by itself when the Tab key
//   brought the focus in) and no Backspace or Delete before it replaces the
//   whole value, wherever the caret stood. "20/10/2026", "20102026" and
//   "5/3/2027" are dates typed whole; one stopped early ("20", then Tab)
//   keeps the sections it did not reach.
// - Corrected in place: a section chosen by the user (a double-click, a
//   selection made with the mouse or Shift and the arrows, a section the
//   Tab key moved to inside the box) or erased with Backspace or Delete is
//   typed again in place, and the rest of the value stays: End, four
//   Backspaces and "2027" over 16/10/2026 give 16/10/2027.
// The typing is read as soon as it is complete (every section typed; after a
// correction in place the next section is then chosen, as the box does, and
// a digit typed on past the last section is ignored), else at Enter, Tab,
// any other key, a click anywhere, or when the box loses the focus. Escape,
// and a typing erased back to nothing, give the value back. A typing that
// reads as no date or time (31/02/2027, letters, a month left out) is
// refused with a message: the box keeps the value it had, and the Enter,
// Tab, click or shortcut that ended the typing is not passed on, so a
// window's Save never stores it. An empty box (one whose lowest value shows
// its special text) takes a date typed whole, and one erased in place is
// empty again.
//
// One filter on the application does it for every box: it is installed
// when the application object is made, in every program and test that
// links the platform.
class DateTimeTyping : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the running application, once.
    static void install();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DateTimeTyping(QObject *parent);

    enum class Ending { Complete, Key, Tab, Backtab, Elsewhere };
    struct Typing
    {
        QPointer<QDateTimeEdit> box;
        TypedDateTime::Mode mode = TypedDateTime::Mode::Whole;
        QString text;
        int caret = 0;
        int selectionStart = 0;
        int selectionLength = 0;
        // The value the box held, and whether it was empty.
        QDateTime before;
        bool wasEmpty = false;
    };

    bool keyPressed(QDateTimeEdit *box, const QKeyEvent *key);
    bool shortcutAsked(QDateTimeEdit *box, QKeyEvent *key);
    void begin(QDateTimeEdit *box, bool printable);
    void type(const QString &text);
    void erase(bool backwards);
    void showTyping() const;
    // Reads the typing and ends it; false when it was refused (the box is
    // back at its value and the user told why).
    bool finish(Ending how);
    void cancel();

    std::optional<Typing> m_typing;
    // A box whose typing was refused when a click took the focus from it.
    QPointer<QDateTimeEdit> m_refusedClick;
    // A box whose value was just typed out to its last section.
    QPointer<QDateTimeEdit> m_full;
};

} // namespace qelm
