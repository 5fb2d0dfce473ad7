#include "appfolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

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

unsigned privateFileMode(const QString &folder)
{
    struct stat info
    {
    };
    const bool shared =
        ::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID);
    return shared ? 0660 : 0600;
}

QFileDevice::Permissions privatePermissions(const QString &folder)
{
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (privateFileMode(folder) & 0060)
        mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return mode;
}

bool keepPrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const mode_t wanted = mode_t(privateFileMode(QFileInfo(path).absolutePath()));
    if ((info.st_mode & 07777 & ~wanted) == 0)
        return true;
    return ::chmod(name.constData(), info.st_mode & 07777 & wanted) == 0;
}

bool processRuns(qint64 pid)
{
    // A process of another user answers EPERM: it runs all the same.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString machineTag()
{
    static const QString tag = [] {
        QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).left(32);
        for (QChar &c : host) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
                c = QLatin1Char('_');
        }
        if (host.isEmpty())
            host = QStringLiteral("host");
        // Hashed: the machine's identity itself is not for files others see.
        const QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty())
            return host;
        return host + QLatin1Char('-')
               + QString::fromLatin1(
                   QCryptographicHash::hash(id + "qelm-leftovers", QCryptographicHash::Sha256)
                       .toHex()
                       .left(8));
    }();
    return tag;
}

QString processTag()
{
    return machineTag() + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
}

QString processTagPattern()
{
    return QRegularExpression::escape(machineTag()) + QStringLiteral("\\.(?<pid>\\d+)");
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

void removeDeadLeftovers(const QString &folder, const QRegularExpression &pattern,
                         LeftoverKind kind)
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
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid() || processRuns(pid))
            continue;
        // lstat: a link is judged as the link, and is no kind a writer makes.
        struct stat info
        {
        };
        const QString path = dir.filePath(name);
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        if (kind == LeftoverKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode))
            removeLeftover(path);
    }
}

} // namespace qelm
