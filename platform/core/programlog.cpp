#include "programlog.h"

#include "appfolder.h"
#include "clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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
    const QString path = programLogPath();
    QFile file(path);
    // Its lines name staff and swipes: the owner's alone (or a sharing
    // group's), a log an older version left readable by all included.
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly,
                   privatePermissions(QFileInfo(path).absolutePath())))
        return;
    static QString checked;
    if (checked != path) {
        keepPrivate(path);
        checked = path;
    }
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

} // namespace qelm
