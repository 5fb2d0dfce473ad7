#pragma once

#include <functional>

class QWidget;

namespace qelm {

// How the reports' own windows (print options, previews) are shown. Tests
// install a hook that looks at the window and returns, so nothing waits for
// a user.
class ReportWindows
{
public:
    // modal is true for a window the caller waits for.
    using Hook = std::function<void(QWidget *window, bool modal)>;

    // A dialog runs its own loop; any other window a modal loop until hidden.
    static void showModal(QWidget *window);
    // Shows the window beside the caller's and returns at once.
    static void showModeless(QWidget *window);

    // Replaces the way of showing; an empty hook restores the default.
    static void setHook(Hook hook);
};

} // namespace qelm
