#pragma once

// Where a user clicks into a date or time box to put the caret into one of
// its sections.

#include <QPoint>

class QAbstractSpinBox;

namespace qelm::test {

// The point in the box's line edit (its coordinates) where a click puts the
// caret at index of its text, as the line edit itself places the caret:
// index 2 of "16/10/2026" is behind the day, index 3 in front of the month.
QPoint caretPoint(QAbstractSpinBox *box, int index);

// A real mouse click into the box's text at caretPoint; true when the box
// then has the focus and the caret stands there.
bool clickIntoText(QAbstractSpinBox *box, int index);

} // namespace qelm::test
