/*
 * Records the message boxes and dialogs a test causes, and swaps the recording service in for the
 * length of a scope.
 */
#include "scriptedmessageservice.h"

namespace qelm {

ScriptedMessageService::ScriptedMessageService(QStringList answers)
    : AnsweringMessageService(std::move(answers))
{
}

QStringList ScriptedMessageService::texts() const
{
    QStringList result;
    // Other dialogs are recorded too but left out here.
    for (const Shown &s : m_shown)
        if (s.kind == QLatin1String("MsgBox"))
            result << s.text;
    return result;
}

QString ScriptedMessageService::lastText() const
{
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

void ScriptedMessageService::record(const QString &kind, int style, const QString &title,
                                    const QString &text, const QString &answer)
{
    m_shown.append({kind, style, title, text, answer});
}

ScopedMessageScript::ScopedMessageScript(QStringList answers)
{
    auto service = std::make_unique<ScriptedMessageService>(std::move(answers));
    // The raw pointer is taken before ownership moves into setMessageService.
    m_service = service.get();
    m_previous = setMessageService(std::move(service));
}

ScopedMessageScript::~ScopedMessageScript()
{
    // Nested scopes must end in reverse order, or the wrong service comes back.
    setMessageService(std::move(m_previous));
}

} // namespace qelm
