#pragma once

#include <functional>

class QDialog;

namespace qelm::quillet {

// Shows the designer's modal dialogs. Tests install a handler that plays the
// user's part, so no test waits in a modal loop.
class DesignerModal
{
public:
    using Handler = std::function<void(QDialog &)>;

    // The installed handler, else the dialog's own modal loop.
    static void run(QDialog &dialog);
    // Installs a handler (none restores the modal loop); answers the old one.
    static Handler install(Handler handler);
};

} // namespace qelm::quillet
