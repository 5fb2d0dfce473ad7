#pragma once

#include "platform/core/typeddatetime.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <optional>

class QDateTimeEdit;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;

namespace qelm {

// How every date and time box of the suite (each QDateTimeEdit, QDateEdit
// and QTimeEdit, wherever a window makes one) takes what is typed into it.
// A box on its own fixes each section up as it is typed, against the month
// it shows: "31/10/2026" typed over 01/11/2026 would end as 30/10/2026.
// Here the box's text is held as typed, and the whole value is read once
// (TypedDateTime) and set once, at the end of the typing, so the value saved
// is the value typed. One rule for every box:
// - A typed text that reads as a whole value replaces the value, wherever
//   the caret stood: "20/10/2026", "20102026" and "5/3/2027" are dates, and
//   "17:45" and "1745" times, typed whole.
// - Digits short of a whole value replace the section the caret stood in
//   when the typing began (and the ones after it that they run on into),
//   and the rest of the value stays: 16/10/2026, a click in the year,
//   "2011" gives 16/10/2011; 09:00, a click behind the minutes, "15" gives
//   09:15. The caret stands in the section whose digit is just before it
//   (behind a section's last digit is in that section); with no digit just
//   before it (in front of the first digit, just after a separator), in the
//   section whose digit comes next. A section chosen by the user (a
//   double-click, a selection made with the mouse or Shift and the arrows,
//   a section the Tab key moved to inside the box, or the one the box chose
//   when the Tab key brought the focus in) is where the caret stands.
// - Backspace or Delete edits the box's text in place, and what is typed
//   after it goes where the caret is: End, four Backspaces and "2027" over
//   16/10/2026 give 16/10/2027. So do the line edit's other keys that
//   erase: Backspace with Shift, Alt or Meta held; Ctrl+Backspace and
//   Ctrl+Delete, a word (a run of digits, or a separator) before or after
//   the caret; and on X11 Ctrl+D (Delete), Ctrl+K (the text from the caret
//   to its end) and Ctrl+U (the whole text), those two copying what they
//   erase. In a typing, where the caret stands behind the digits typed,
//   the keys that erase before it take typed digits back and the ones after
//   it do nothing; Ctrl+U gives the value back and erases its whole text.
// - What reads as no date or time (31/02/2027, letters, a month left out,
//   the month of 31/10/2026 typed as 11, a year of fewer than four digits)
//   is refused with a message: the box keeps the value it had, the caret
//   goes back where the typing began, and the Enter, Tab, click or shortcut
//   that ended the typing is not passed on, so a window's Save never
//   stores it.
// While digits short of a whole value are typed, the box shows them in the
// section they go to, the rest as it was. A typing is read as soon as it is
// a whole value (a digit typed on past it is ignored), else at Enter, Tab,
// Up or Down (which then step the section typed), any other key, a click
// anywhere, or when the box loses the focus; after Backspace or Delete it is
// also read once every section is full, and the next section is chosen.
// Escape and Ctrl+Z, and a typing erased back to nothing, give the value
// back. Text from an input method is typed as keys are. An empty box (one
// whose lowest value shows its special text) takes a date typed whole, and
// one erased in place is empty again.
// - A paste (Ctrl+V, Shift+Insert, Paste in the box's menu, or the middle
//   button or Ctrl+Shift+Insert, which paste the text selected on the X11
//   desktop, the button where its click lands) is typed where the caret or
//   selection stands, as its characters would be, and read at once:
//   "14/02/2026" replaces the value, "11" the section at the caret; what
//   cannot be read is refused with the same messages.
// - Text dragged onto a box and dropped is refused (the paste brings text
//   in): the box shows no caret under a drag, so digits dropped would go to
//   whatever section lay under the pointer, unseen, and the drag leaves its
//   text where it came from.
// - Cut (Ctrl+X, Shift+Delete) copies the selection and erases it as
//   Delete does. The box's menu does what its keys do: Undo is Ctrl+Z,
//   Redo, Cut and Delete their keys, each sent to the box as that key.
// - A press on the box itself, outside its text (on the frame round it),
//   never steps the value. (Qt's box with a calendar button takes a press on
//   its frame for one on its step-up control: 16/12 would become 17/12.)
//   The press, and the double-click, drag and release after it, go to the
//   nearest point of the text, where they place the caret or select; one at
//   the right end beside the calendar button opens the calendar. The step
//   arrows of a box that has them still step, but for the frame's width
//   round them, as wide as it is left of the text (the style draws the
//   arrows two pixels into it).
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

    // What a key that erases takes away, the selection when there is one:
    // a character before or after the caret (Backspace, Delete), the word
    // before or after it (Ctrl+Backspace, Ctrl+Delete), the text from the
    // caret to its end (Ctrl+K), the whole text (Ctrl+U).
    enum class Erase { Back, Forward, WordBack, WordForward, ToEnd, Line };

private:
    explicit DateTimeTyping(QObject *parent);

    enum class Ending { Complete, Key, Tab, Backtab, Elsewhere };
    // How a typing began: with a printable key (Typed), or with Backspace
    // or Delete (Erased).
    enum class Way { Typed, Erased };
    struct Typing
    {
        QPointer<QDateTimeEdit> box;
        Way way = Way::Typed;
        // What was typed (Typed), or the box's text as edited
        // (Erased) with its caret and selection.
        QString text;
        int caret = 0;
        int selectionStart = 0;
        int selectionLength = 0;
        // The section the typing began in, and the box's text then.
        int section = 0;
        QString shown;
        // Where the caret and selection were, for a refused typing.
        int shownCaret = 0;
        int shownSelectionStart = -1;
        int shownSelectionLength = 0;
        // The value the box held, and whether it was empty.
        QDateTime before;
        bool wasEmpty = false;
    };

    bool keyPressed(QDateTimeEdit *box, const QKeyEvent *key);
    // The text pasted into the box; false when the box leaves it to Qt.
    bool pasted(QDateTimeEdit *box, const QString &text);
    // Ctrl+X: the selection copied and erased; false when left to Qt.
    bool cut(QDateTimeEdit *box);
    // The middle button let go over the box's text: the X11 selection
    // pasted where it landed; false when the box leaves it to Qt.
    bool selectionPasted(QDateTimeEdit *box, const QMouseEvent *mouse);
    // Routes the Paste, Undo, Redo, Cut and Delete of the box's menu (a menu
    // of its line edit) here.
    void takeMenu(QMenu *menu);
    // A press on the box itself, outside its text; true when it went
    // elsewhere (the text, or the calendar button).
    bool pressedOnFrame(QDateTimeEdit *box, const QMouseEvent *mouse);
    // A move or the release of the press that went to the text.
    bool followPress(QDateTimeEdit *box, const QMouseEvent *mouse);
    // Sends a copy of the mouse event to target at point (its coordinates).
    void forward(QWidget *target, const QMouseEvent *mouse, const QPoint &point);
    bool shortcutAsked(QDateTimeEdit *box, QKeyEvent *key);
    bool inputMethod(QDateTimeEdit *box, const QInputMethodEvent *event);
    // A printable text typed into the box; false when nothing took it.
    bool typed(QDateTimeEdit *box, const QString &text);
    void begin(QDateTimeEdit *box, bool printable);
    void type(const QString &text);
    void erase(Erase how);
    // The typed digits in the section they go to, in the box's text; nothing
    // for an empty box or digits that run past the last section.
    std::optional<TypedDateTime::Merged> merged() const;
    bool isComplete() const;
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
    // A box whose frame was pressed, the press gone to its text: the moves
    // and the release of that press go there too.
    QPointer<QDateTimeEdit> m_framePressed;
    // Set while a mouse event is forwarded, which the filter lets by.
    bool m_forwarding = false;
};

} // namespace qelm
