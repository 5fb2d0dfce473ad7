#include "terminalmessageservice.h"

#include "platform/core/programlog.h"
#include "platform/core/showntext.h"

#include <cstdio>

namespace qelm {

namespace {

QString withLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString terminalText(const QString &text)
{
    return shownLines(withLineEnds(text)) + QLatin1Char('\n');
}

QString terminalLogEntry(int style, const QString &text)
{
    // A box's blank lines part its paragraphs; the log's entry needs none.
    const QStringList lines = withLineEnds(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return msgBoxIconName(style) + QStringLiteral(": ") + lines.join(QLatin1Char('\n'));
}

void TerminalMessageService::record(const QString &kind, int style, const QString &title,
                                    const QString &text, const QString &answer)
{
    if (kind != QLatin1String("MsgBox")) {
        UnattendedMessageService::record(kind, style, title, text, answer);
        return;
    }
    std::fputs(terminalText(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // The log spells out and indents each further line itself.
    writeProgramLog(terminalLogEntry(style, text));
}

} // namespace qelm
