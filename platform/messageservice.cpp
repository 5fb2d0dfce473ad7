/*
 * Answers font and printer questions in one of two ways: a service that is also a DialogService
 * shows its own dialog, and any other gives a text answer that is turned into a font or printer
 * settings here. The Qt service's factory is registered during static initialisation.
 */
#include "messageservice.h"

#include "qtmessageservice.h"

#include <QPrinter>

namespace qelm {

DialogService::~DialogService() = default;

std::optional<QFont> MessageService::font(const QFont &initial, const QString &title)
{
    if (auto *dialogs = dynamic_cast<DialogService *>(this))
        return dialogs->font(initial, title);
    const auto answer = fontAnswer(initial.toString(), title);
    QFont chosen;
    // Text that QFont cannot parse counts as cancelled, just like no answer or an empty one.
    if (!answer || answer->isEmpty() || !chosen.fromString(*answer))
        return std::nullopt;
    return chosen;
}

bool MessageService::printerSetup(QPrinter &printer, const QString &title)
{
    if (auto *dialogs = dynamic_cast<DialogService *>(this))
        return dialogs->printerSetup(printer, title);
    const auto answer = printerAnswer(printer.printerName(), title);
    if (!answer)
        return false;
    // An answer such as "Cards.PDF" becomes the output file.
    if (answer->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*answer);
    }
    return true;
}

namespace {
// A widget application shows Qt's dialogs unless told to run unattended.
[[maybe_unused]] const bool qtDialogsOffered = [] {
    setDialogServiceFactory(
        []() -> std::unique_ptr<MessageService> { return std::make_unique<QtMessageService>(); });
    return true;
}();
} // namespace

} // namespace qelm
