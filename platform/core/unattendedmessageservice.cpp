#include "unattendedmessageservice.h"

#include "platform/core/programlog.h"
#include "platform/core/showntext.h"

#include <cstdio>

namespace qelm {

namespace {
// What a message quotes (a card reader's line, a peer's words) reaches a
// terminal and the log: control and direction characters are spelled out.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return shownText(text);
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

QString unattendedScreenText(const QString &kind, int style, const QString &title,
                             const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The first line carries the message's mark; the rest follow as an
    // entry's further lines, so no line of the text is ever taken for a
    // message of its own.
    const qsizetype firstEnd = shown.indexOf(QLatin1Char('\n'));
    const QString first = unattendedLogLine(kind, style, title, shown.left(firstEnd));
    return firstEnd < 0 ? first : first + shownEntry(QStringView(shown).sliced(firstEnd));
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
    // The log keeps one line a message; a person at the terminal reads the
    // text's own line breaks.
    std::fprintf(stderr, "%s\n",
                 unattendedScreenText(kind, style, title, text).toLocal8Bit().constData());
    std::fflush(stderr);
    writeProgramLog(line);
}

} // namespace qelm
