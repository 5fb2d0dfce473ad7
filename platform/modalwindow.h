#pragma once

class QWidget;

namespace qelm {

// Shows a window modally and returns once it is hidden, closed or gone: a
// dialog through its own exec(), any other widget in a local event loop.
void execModal(QWidget *window);

// Places a window, frame included, in the middle of its screen (the primary
// one before it is shown).
void centreOnScreen(QWidget *window);

} // namespace qelm
