#pragma once

#include "platform/core/messages.h"

#include <QLineEdit>
#include <QString>

namespace qelm::fennix {

// Lets the user choose a file to open for a box of the windows, starting at
// the box's text; a cancelled choice leaves the box as it was.
inline void chooseFileInto(QLineEdit *box, const QString &filter)
{
    FileDialogRequest request;
    request.filter = filter;
    request.fileName = box->text();
    const QString chosen = messages().openFileName(request);
    if (!chosen.isEmpty())
        box->setText(chosen);
}

} // namespace qelm::fennix
