/*
 * Sorts message boxes into those that can be answered without a user and those that cannot. A box
 * with only an OK button is reported and answered at once, unless a UserWindow is alive;
 * everything else is forwarded unchanged to the inner service. The forwarding methods use that
 * service without a check, so none of them may be called after release() has given it away.
 */
#include "logmessageservice.h"

#include "platform/core/unattendedmessageservice.h"

#include <cstdio>

namespace qelm::glimmet {

LogMessageService::LogMessageService(std::unique_ptr<MessageService> inner, Sink sink)
    : m_inner(std::move(inner)), m_sink(std::move(sink))
{
}

int LogMessageService::msgBox(const QString &prompt, int style, const QString &title)
{
    // The low three bits of the style hold the button set, the higher ones the icon and options:
    // 16 & 7 is 0, an OK-only error box, while 36 & 7 is 4, a Yes/No question that is forwarded.
    if ((style & 7) == vbOKOnly && m_userWindows == 0) {
        // Nobody watches an unattended door's window: what it reports is
        // said on standard error as well, at once, even when no log can be
        // written (a full disk).
        sayOnStandardError(prompt, style, title);
        if (m_sink)
            m_sink(title, prompt);
        // The answer a click on the only button would give, so callers carry on as usual.
        return vbOK;
    }
    return m_inner->msgBox(prompt, style, title);
}

void LogMessageService::sayOnStandardError(const QString &text, int style, const QString &title)
{
    if (!unattended())
        return;
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    std::fprintf(stderr, "%s\n",
                 unattendedScreenText(QStringLiteral("MsgBox"), style, title, text)
                     .toLocal8Bit()
                     .constData());
    std::fflush(stderr);
}

std::optional<QString> LogMessageService::inputBox(const QString &prompt, const QString &title,
                                                   const QString &defaultText)
{
    return m_inner->inputBox(prompt, title, defaultText);
}

QString LogMessageService::openFileName(const FileDialogRequest &request)
{
    return m_inner->openFileName(request);
}

QString LogMessageService::saveFileName(const FileDialogRequest &request)
{
    return m_inner->saveFileName(request);
}

QString LogMessageService::folder(const QString &title, const QString &startFolder)
{
    return m_inner->folder(title, startFolder);
}

std::optional<quint32> LogMessageService::color(quint32 initial, const QString &title)
{
    return m_inner->color(initial, title);
}

std::optional<QFont> LogMessageService::font(const QFont &initial, const QString &title)
{
    return m_inner->font(initial, title);
}

bool LogMessageService::printerSetup(QPrinter &printer, const QString &title)
{
    return m_inner->printerSetup(printer, title);
}

bool LogMessageService::modalWindow(const QString &title, const QString &windowClass)
{
    return m_inner->modalWindow(title, windowClass);
}

} // namespace qelm::glimmet
