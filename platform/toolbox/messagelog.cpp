/*
 * Joins a message with the pending error, passes the result to writeProgramLog as one line, and
 * returns the display text. SetError fills the pending number and text; the next WriteMessage
 * consumes them, and number 0 means nothing is pending. The returned text has neither the category
 * nor the escaped line breaks of the logged line.
 */
#include "messagelog.h"

#include "platform/core/componentregistry.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"

namespace qelm {

MessageLog::MessageLog(QObject *parent) : QObject(parent) {}

QString MessageLog::WriteMessage(const QString &message, const QVariant &option)
{
    QString text = message;
    if (m_errorNumber != 0) {
        const QString error = QString::number(m_errorNumber) + QStringLiteral(" - ") + m_errorText;
        text = text.isEmpty() ? error : text + QStringLiteral(" (") + error + QLatin1Char(')');
        // Clearing empties m_errorText, so it must follow the copy into text.
        ClearError();
    }
    if (text.isEmpty())
        return text;

    QString line = text;
    const QString category = option.isValid() ? option.toString().trimmed() : QString();
    if (!category.isEmpty())
        line = QLatin1Char('[') + category + QStringLiteral("] ") + line;
    // One entry per line, whatever the message holds, so nobody can make a
    // message look like several entries.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    // Runs after the "\r\n" pass; otherwise a Windows line end would leave two marks.
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    line.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    writeProgramLog(line);
    return text;
}

void MessageLog::SetError(int number, const QString &text)
{
    m_errorNumber = number;
    m_errorText = number == 0 ? QString() : text;
}

void MessageLog::ClearError()
{
    SetError(0, QString());
}

void MessageLog::setError(const VbError &error)
{
    SetError(error.number(), error.description());
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.MessageLog", qelm::MessageLog)
