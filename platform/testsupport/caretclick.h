#pragma once

// Where a user clicks into a date or time box to put the caret into one of
// its sections, onto the box's own edges round its text, and what a user
// pastes into it.

#include <QPoint>
#include <QString>

class QAbstractSpinBox;
class QDateTimeEdit;
class QWidget;

namespace qelm::test {

// The point in the box's line edit (its coordinates) where a click puts the
// caret at index of its text, as the line edit itself places the caret:
// index 2 of "16/10/2026" is behind the day, index 3 in front of the month.
QPoint caretPoint(QAbstractSpinBox *box, int index);

// A real mouse click into the box's text at caretPoint; true when the box
// then has the focus and the caret stands there.
bool clickIntoText(QAbstractSpinBox *box, int index);

// The box's own edges, round its text.
enum class Edge { Left, Top, Right, Bottom };

// The point depth pixels in from the box's edge (0 the outermost), in the
// box's coordinates: half way down on the left and right edges, level with
// the caret point of index of its text (its end, for an index past it) on
// the top and bottom ones. Nothing
// but the box lies there (no line edit), as it does for a user's press.
QPoint edgePoint(QAbstractSpinBox *box, Edge edge, int depth, int index = 0);

// A real click (or double-click) at a point of a widget, given to its
// window, so that it reaches whatever lies at that point as a user's does.
void clickAsUser(QWidget *widget, const QPoint &at, bool twice = false,
                 Qt::MouseButton button = Qt::LeftButton);

// Real clicks on every edge of the box round its text, the outermost pixel
// and the one inside it, and a double-click on the left and on the top edge:
// none may change its value, beside step arrows either. A click at the right
// end of a box with a calendar button opens the calendar, which Escape
// closes again. Empty when all went so, else what went wrong.
QString clickEveryEdge(QDateTimeEdit *box);

// Pastes text from the clipboard into the box that has the focus with the
// key Ctrl+V, or with Shift+Insert.
void pasteWithKey(const QString &text, bool shiftInsert = false);

// Chooses an item of the box's own menu: a right-click into its text at
// index, and a click on the item named action (as the line edit or the box
// names it, "Cu&t", "&Select All"). False when the menu had no such item
// to click or the box's window is not active again after it.
bool chooseFromMenu(QAbstractSpinBox *box, int index, const QString &action);

// Pastes text with Paste in the box's own menu (chooseFromMenu).
bool pasteFromMenu(QAbstractSpinBox *box, int index, const QString &text);

} // namespace qelm::test
