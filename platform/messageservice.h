#pragma once

// The message service and its boxes live in the platform's core; this adds
// the dialogs that need Qt's GUI types.
#include "platform/core/messages.h"

#include <QFont>

#include <optional>

class QPrinter;

namespace qelm {

// A service that shows the font and print dialogs itself (the Qt dialogs, or
// one that passes them on); MessageService::font and printerSetup call it.
class DialogService
{
public:
    virtual ~DialogService();

    // nullopt when cancelled.
    virtual std::optional<QFont> font(const QFont &initial, const QString &title) = 0;
    // Lets the user choose a printer (or a PDF file); false when cancelled.
    virtual bool printerSetup(QPrinter &printer, const QString &title) = 0;
};

} // namespace qelm
