#pragma once

#include <QString>

#include <functional>

// Window handlers of the tracker run their work through trapWindowErrors, so
// that no failure escapes into the event loop: it is shown as
// "Error in <place> : <number> - <description>" and the window carries on.
namespace qelm {

// True when work ran to its end.
bool trapWindowErrors(const QString &place, const std::function<void()> &work);

} // namespace qelm
