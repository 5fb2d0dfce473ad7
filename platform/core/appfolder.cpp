#include "appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <signal.h>

namespace qelm {

QString appFolder()
{
    QString folder = qEnvironmentVariable("QELM_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/Qelm");
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QString appSubFolder(const QString &name)
{
    const QString folder = joinPath(appFolder(), name);
    QDir().mkpath(folder);
    return folder;
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QStringList splitPath(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators, Qt::SkipEmptyParts);
}

QString fileNameOfPath(const QString &path)
{
    const QStringList parts = splitPath(path);
    return parts.isEmpty() ? QString() : parts.last();
}

bool processRuns(qint64 pid)
{
    // A process of another user answers EPERM: it runs all the same.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace qelm
