#pragma once

#include <functional>

class QDialog;

namespace qelm::cardola {

// Shows the library's own windows modally. Tests put a function in its place
// that plays the user's part on the window and returns, so that no test
// waits on a window.
using ModalShow = std::function<void(QDialog &window)>;

void showModal(QDialog &window);
// Installs a function (an empty one restores the real modal show) and
// answers the one it replaces.
ModalShow setModalShow(ModalShow show);

} // namespace qelm::cardola
