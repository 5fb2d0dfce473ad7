#pragma once

#include "platform/messageservice.h"

#include <functional>

namespace qelm::glimmet {

// The monitor runs unattended: a box that only tells something (an error of
// the capture core, a trapped failure) must not stop capture. Such boxes go to
// the sink (the swipe log and the program's log) instead, and unattended
// (QELM_UNATTENDED) to standard error as well; questions, input
// boxes and dialogs, which the user asked for, go to the service underneath,
// as does every box while a window the user opened is up (UserWindow): what
// it answers is shown there, not in the log behind it.
class LogMessageService : public MessageService, public DialogService
{
public:
    using Sink = std::function<void(const QString &title, const QString &text)>;

    LogMessageService(std::unique_ptr<MessageService> inner, Sink sink);

    int msgBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    QString folder(const QString &title, const QString &startFolder) override;
    std::optional<quint32> color(quint32 initial, const QString &title) override;
    std::optional<QFont> font(const QFont &initial, const QString &title) override;
    bool printerSetup(QPrinter &printer, const QString &title) override;
    bool modalWindow(const QString &title, const QString &windowClass) override;
    bool unattended() const override { return m_inner && m_inner->unattended(); }
    // Unattended, a report the window and the logs get is said on standard
    // error too, as the box it stands for would be; nothing otherwise.
    void sayOnStandardError(const QString &text, int style = vbOKOnly,
                            const QString &title = QString());

    // While one lives, the user works in a window of the monitor's: its boxes
    // are shown.
    class UserWindow
    {
    public:
        explicit UserWindow(LogMessageService *service) : m_service(service)
        {
            if (m_service)
                ++m_service->m_userWindows;
        }
        ~UserWindow()
        {
            if (m_service)
                --m_service->m_userWindows;
        }
        UserWindow(const UserWindow &) = delete;
        UserWindow &operator=(const UserWindow &) = delete;

    private:
        LogMessageService *m_service;
    };

    // Gives back the service underneath.
    std::unique_ptr<MessageService> release() { return std::move(m_inner); }
    MessageService *inner() const { return m_inner.get(); }

private:
    std::unique_ptr<MessageService> m_inner;
    Sink m_sink;
    int m_userWindows = 0;
};

} // namespace qelm::glimmet
