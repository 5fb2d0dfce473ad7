#pragma once

#include "platform/core/vberror.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace qelm {

// The one error trap of the suite. Every slot, menu action and event handler
// runs its work through it, so that no failure escapes into the event loop:
// the suite's errors and any other exception are reported through the
// message service (a box, or a log line in an unattended run) as
// "Error in <place> : <number> - <description>", and the program goes on.
//
//     connect(action, &QAction::triggered, this,
//             trapped(QStringLiteral("mnuPrint_Click"), [this] { print(); }));
//     trapErrors(QStringLiteral("grdRoster_DblClick"), [&] { openDay(row, col); });

// Runs the work; answers true when it ran to its end, false when it failed
// and the failure was reported.
bool trapErrors(const QString &place, const std::function<void()> &work);
// As above, with a caption for the box (the program's title).
bool trapErrors(const QString &place, const QString &title, const std::function<void()> &work);

// errorOf (platform/core/vberror.h) gives the suite's error for a caught
// exception.
// The text a trapped failure is reported with.
QString trappedErrorText(const QString &place, const VbError &error);

// A handler for connect() that runs the callable inside trapErrors. Signal
// arguments are not passed on; a handler that needs them calls trapErrors
// itself.
template <typename F> auto trapped(QString place, F work)
{
    return [place = std::move(place), work = std::move(work)]() mutable {
        trapErrors(place, [&work] { work(); });
    };
}

} // namespace qelm
