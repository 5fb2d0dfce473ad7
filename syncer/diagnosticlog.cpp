#include "diagnosticlog.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/wholefile.h"

namespace qelm::fennix {

void DiagnosticLog::WriteLine(const QString &text)
{
    const QString line =
        text + QStringLiteral(" - ") + Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    m_text += line + QStringLiteral("\r\n");
    emit lineWritten(line);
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
    writeWholeFile(path, m_text.toUtf8(), QStringLiteral("frmDebug::SaveLog"));
    return path;
}

} // namespace qelm::fennix
