#pragma once

class QWidget;

namespace qelm {

// The one way the suite waits for a person at a window. Shows the window
// modally and returns once it is hidden, closed or gone: a dialog through its
// own exec(), any other widget in a local event loop. Unattended, the window
// is neither shown nor run: the answer comes from QELM_ANSWERS ("ok" or "yes"
// presses its accepting button, anything else cancels) or the window's
// default, Cancel; the run logs the window and what it answered. What a
// dialog's own exec() would set up first does not happen then, so an OK
// answer fits windows handed over ready, such as value prompts. Answers a dialog's result (QDialog::Accepted or
// QDialog::Rejected); a window that is not a dialog answers Rejected.
int execModal(QWidget *window);

// Places a window, frame included, in the middle of its screen (the primary
// one before it is shown).
void centreOnScreen(QWidget *window);

} // namespace qelm
