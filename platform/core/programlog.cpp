#include "programlog.h"

#include "appfolder.h"
#include "clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>

namespace qelm {

QString programLogPath()
{
    QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (name.isEmpty())
        name = QStringLiteral("qelm");
    return joinPath(appSubFolder(QStringLiteral("Logs")), name + QStringLiteral(".log"));
}

void writeProgramLog(const QString &line)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QFile file(programLogPath());
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

} // namespace qelm
