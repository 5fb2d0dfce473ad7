#include "messageservice.h"

#include "qtmessageservice.h"
#include "unattendedmessageservice.h"

#include <QApplication>

namespace qelm {

MessageService::~MessageService() = default;

bool MessageService::modalWindow(const QString &title, const QString &windowClass)
{
    Q_UNUSED(title);
    Q_UNUSED(windowClass);
    return false;
}

namespace {
std::unique_ptr<MessageService> &current()
{
    static std::unique_ptr<MessageService> service;
    return service;
}

bool wantsUnattended()
{
    if (!qEnvironmentVariableIsEmpty("QELM_UNATTENDED"))
        return true;
    return qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr;
}
} // namespace

MessageService &messages()
{
    auto &service = current();
    if (!service) {
        if (wantsUnattended()) {
            service = std::make_unique<UnattendedMessageService>();
        } else {
            service = std::make_unique<QtMessageService>();
        }
    }
    return *service;
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service)
{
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
    return messages().inputBox(prompt, title, defaultText).value_or(QString());
}

QString msgBoxIconName(int style)
{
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
