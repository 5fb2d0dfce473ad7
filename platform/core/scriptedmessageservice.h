#pragma once

#include "platform/core/answeringmessageservice.h"

#include <QList>

namespace qelm {

// The test double: records every box and dialog and answers from a script.
// Install it with ScopedMessageScript so a test never blocks on a dialog.
class ScriptedMessageService : public AnsweringMessageService
{
public:
    struct Shown
    {
        QString kind;  // "MsgBox", "InputBox", "OpenFile", ...
        int style = 0; // buttons | icon | default button of a MsgBox
        QString title;
        QString text;
        QString answer; // the script's token, "" when the default was taken
    };

    explicit ScriptedMessageService(QStringList answers = {});

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const; // the texts of the message boxes shown
    QString lastText() const;  // "" when none was shown
    void clear() { m_shown.clear(); }

protected:
    void record(const QString &kind, int style, const QString &title, const QString &text,
                const QString &answer) override;

private:
    QList<Shown> m_shown;
};

// Installs a scripted service for the scope and puts the previous one back.
class ScopedMessageScript
{
public:
    explicit ScopedMessageScript(QStringList answers = {});
    ~ScopedMessageScript();
    ScriptedMessageService *operator->() const { return m_service; }
    ScriptedMessageService &service() const { return *m_service; }

private:
    ScriptedMessageService *m_service;
    std::unique_ptr<MessageService> m_previous;
};

} // namespace qelm
