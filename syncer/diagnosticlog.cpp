/*
 * Collects time-stamped lines in memory, drops the oldest once the list passes its limit, and
 * joins the rest into one text for display or saving. WriteLine() adds to the dropped count as it
 * trims, and text() reads that count for its heading, so the two must change together.
 */
#include "diagnosticlog.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/wholefile.h"

namespace qelm::fennix {

void DiagnosticLog::WriteLine(const QString &text)
{
    const QString line =
        text + QStringLiteral(" - ") + Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    m_lines.append(line);
    if (m_lines.size() > maxLines) {
        // A tenth at a time, so a long run does not move the list each line.
        const qsizetype surplus = m_lines.size() - maxLines + maxLines / 10;
        // At 5001 lines this removes 1 + 500 = 501 and leaves 4500, so the next 500 lines come
        // without a trim.
        m_lines.remove(0, surplus);
        m_leftOut += surplus;
    }
    emit lineWritten(line);
}

QString DiagnosticLog::text() const
{
    QString text;
    if (m_leftOut > 0)
        text = QStringLiteral("(%1 earlier lines left out)\r\n").arg(m_leftOut);
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString DiagnosticLog::logFileName(const QDateTime &when)
{
    return when.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral(".log");
}

QString DiagnosticLog::logFolder()
{
    return appSubFolder(QStringLiteral("SyncServerLogs"));
}

QString DiagnosticLog::SaveLog() const
{
    const QString path = joinPath(logFolder(), logFileName(Clock::now()));
    writeWholeFile(path, text().toUtf8(), QStringLiteral("frmDebug::SaveLog"));
    return path;
}

} // namespace qelm::fennix
