#include "appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool removeLeftover(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    // lstat, not stat: the link itself is what was left.
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(name.constData()) == 0 || errno == ENOENT;
    // Inside a real folder Qt's removal takes links as links.
    return QDir(path).removeRecursively();
}

void removeDeadLeftovers(const QString &folder, const QRegularExpression &pattern)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch() || match.capturedStart() != 0
            || match.capturedLength() != name.size())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(QStringLiteral("pid")).toLongLong(&ok);
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && !processRuns(pid))
            removeLeftover(dir.filePath(name));
    }
}

} // namespace qelm
