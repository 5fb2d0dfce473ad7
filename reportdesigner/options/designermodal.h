#pragma once

#include <functional>

class QWidget;

namespace qelm::quillet {

// How the designer's modal windows (options, start wizard, formula editor,
// parameter kind and lookup set-up) are shown: modally through the
// platform by default; tests put in a runner that works the window and
// returns.
void runDesignerModal(QWidget *window);

using DesignerModalRunner = std::function<void(QWidget *window)>;
// Installs a runner (an empty one restores the default); answers the old one.
DesignerModalRunner setDesignerModalRunner(DesignerModalRunner runner);

} // namespace qelm::quillet
