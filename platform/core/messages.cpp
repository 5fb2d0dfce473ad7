/*
 * Holds the process's one message service and routes MsgBox, InputBox and isUnattended through it.
 * The service is chosen when messages() finds none installed, so a dialog factory has to be
 * registered before that first call to have a say. Installing a service later replaces the chosen
 * one at once.
 */
#include "messages.h"

#include "unattendedmessageservice.h"

#include <QCoreApplication>

namespace qelm {

MessageService::~MessageService() = default;

bool MessageService::modalWindow(const QString &title, const QString &windowClass)
{
    Q_UNUSED(title);
    Q_UNUSED(windowClass);
    return false;
}

std::optional<QString> MessageService::fontAnswer(const QString &initial, const QString &title)
{
    Q_UNUSED(initial);
    Q_UNUSED(title);
    return std::nullopt;
}

std::optional<QString> MessageService::printerAnswer(const QString &printerName,
                                                     const QString &title)
{
    Q_UNUSED(printerName);
    Q_UNUSED(title);
    return std::nullopt;
}

namespace {
// A function-local static is built at its first use, so code running during the static
// initialisation of another source file can already call this.
std::unique_ptr<MessageService> &current()
{
    static std::unique_ptr<MessageService> service;
    return service;
}

using DialogServiceFactory = std::unique_ptr<MessageService> (*)();

DialogServiceFactory &dialogServiceFactory()
{
    static DialogServiceFactory factory = nullptr;
    return factory;
}

bool wantsUnattended()
{
    if (!qEnvironmentVariableIsEmpty("QELM_UNATTENDED"))
        return true;
    // By name: the core does not link the widget module.
    const QCoreApplication *application = QCoreApplication::instance();
    // inherits() follows the class chain by name, so subclasses of QApplication count as well,
    // while a plain QCoreApplication leads to the unattended service.
    return application == nullptr || !application->inherits("QApplication");
}
} // namespace

void setDialogServiceFactory(std::unique_ptr<MessageService> (*factory)())
{
    dialogServiceFactory() = factory;
}

MessageService &messages()
{
    auto &service = current();
    if (!service) {
        if (wantsUnattended() || dialogServiceFactory() == nullptr) {
            service = std::make_unique<UnattendedMessageService>();
        } else {
            service = dialogServiceFactory()();
        }
    }
    return *service;
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service)
{
    // Ownership of the old service passes to the caller. Installing null makes the next messages()
    // call choose a default again.
    auto previous = std::move(current());
    current() = std::move(service);
    return previous;
}

bool isUnattended()
{
    return messages().unattended();
}

void setUnattended()
{
    setMessageService(std::make_unique<UnattendedMessageService>());
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return messages().msgBox(prompt, style, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // Cancelling and confirming an empty entry look the same to the caller.
    return messages().inputBox(prompt, title, defaultText).value_or(QString());
}

QString msgBoxIconName(int style)
{
    // The mask keeps the icon bits and drops buttons and default button: vbYesNo | vbQuestion |
    // vbDefaultButton2 is 292, and 292 & 0x70 is 32, "Question".
    switch (style & 0x70) {
    case vbCritical:
        return QStringLiteral("Critical");
    case vbQuestion:
        return QStringLiteral("Question");
    case vbExclamation:
        return QStringLiteral("Exclamation");
    case vbInformation:
        return QStringLiteral("Information");
    default:
        return QStringLiteral("None");
    }
}

} // namespace qelm
