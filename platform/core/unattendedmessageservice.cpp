#include "unattendedmessageservice.h"

#include "platform/core/programlog.h"

#include <cstdio>

namespace qelm {

namespace {
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return text;
}

QStringList answersFromEnvironment()
{
    const QString queue = qEnvironmentVariable("QELM_ANSWERS");
    return queue.isEmpty() ? QStringList() : queue.split(QLatin1Char(','));
}
} // namespace

QString unattendedLogLine(const QString &kind, int style, const QString &title, const QString &text)
{
    if (kind == QLatin1String("MsgBox"))
        return QStringLiteral("MSG|%1|%2|%3")
            .arg(msgBoxIconName(style), oneLine(title), oneLine(text));
    return QStringLiteral("DLG|%1|%2|%3").arg(kind, oneLine(title), oneLine(text));
}

UnattendedMessageService::UnattendedMessageService()
    : AnsweringMessageService(answersFromEnvironment())
{
}

void UnattendedMessageService::record(const QString &kind, int style, const QString &title,
                                      const QString &text, const QString &answer)
{
    Q_UNUSED(answer);
    const QString line = unattendedLogLine(kind, style, title, text);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    writeProgramLog(line);
}

} // namespace qelm
