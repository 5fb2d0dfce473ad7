#pragma once

// Where a user clicks into a date or time box to correct it in place.

class QAbstractSpinBox;

namespace qelm::test {

// A real mouse click into the box's text at the point where its line edit
// puts the caret at index; true when the box then has the focus and the
// caret stands there.
bool clickIntoText(QAbstractSpinBox *box, int index);

} // namespace qelm::test
