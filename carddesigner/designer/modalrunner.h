#pragma once

#include <functional>

class QDialog;

namespace qelm::cardola {

// Shows the library's modal windows. Tests install a handler that plays the
// user's part and closes the window, so no test waits on a modal loop.
class ModalRunner
{
public:
    using Handler = std::function<int(QDialog &)>;

    // The installed handler's answer, else the window's own modal loop.
    static int run(QDialog &dialog);
    // Installs a handler (none restores the modal loop); answers the old one.
    static Handler install(Handler handler);
};

// Installs a handler for the scope and puts the previous one back.
class ScopedModalHandler
{
public:
    explicit ScopedModalHandler(ModalRunner::Handler handler);
    ~ScopedModalHandler();
    ScopedModalHandler(const ScopedModalHandler &) = delete;
    ScopedModalHandler &operator=(const ScopedModalHandler &) = delete;

private:
    ModalRunner::Handler m_previous;
};

} // namespace qelm::cardola
