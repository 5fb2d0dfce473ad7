#include "appfolder.h"

#include "vberror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

QString appfolderReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void appfolderFails(const QString &path, const QString &reason)
{
    throw VbError(vberr::PathFileAccess, QStringLiteral("makePrivateFolder"),
                  QStringLiteral("Path/File access error: the folder %1 cannot be made (%2)")
                      .arg(QDir::toNativeSeparators(path), reason));
}

bool appfolderIsBelow(const QString &path, const QString &folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString appFolder()
{
    QString folder = qEnvironmentVariable("QELM_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/Qelm");
    folder = QDir::cleanPath(folder);
    try {
        makePrivateFolder(folder);
    } catch (const VbError &) {
        // Said by whatever then reads or writes there.
    }
    return folder;
}

QString appSubFolder(const QString &name)
{
    const QString base = appFolder();
    const QString folder = joinPath(base, name);
    makePrivateFolder(folder, base);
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

unsigned privateFolderMode(const QString &parent)
{
    return privateFileMode(parent) == 0660 ? 02770 : 0700;
}

void makePrivateFolder(const QString &folder, const QString &within)
{
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString trusted = within.isEmpty() ? QString()
                                             : QDir::cleanPath(QDir(within).absolutePath());
    // The folders are asked for often: what is there already is looked at
    // once, and below a trusted folder that is there only what lies below.
    struct stat found
    {
    };
    QString path;
    QString rest = target;
    if (trusted.isEmpty()) {
        if (::stat(QFile::encodeName(target).constData(), &found) == 0 && S_ISDIR(found.st_mode))
            return;
    } else if (appfolderIsBelow(target, trusted)
               && ::stat(QFile::encodeName(trusted).constData(), &found) == 0
               && S_ISDIR(found.st_mode)) {
        path = trusted == QLatin1String("/") ? QString() : trusted;
        rest = target.mid(trusted.size());
    }
    for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = path.isEmpty() ? QStringLiteral("/") : path;
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        const bool guarded = !trusted.isEmpty() && appfolderIsBelow(path, trusted);
        // What stands at path: true when it is a folder to go on into.
        const auto usable = [&]() {
            struct stat info
            {
            };
            if (::lstat(name.constData(), &info) != 0) {
                if (errno != ENOENT)
                    appfolderFails(path, appfolderReason(errno));
                return false;
            }
            if (S_ISLNK(info.st_mode)) {
                if (guarded)
                    appfolderFails(path, QStringLiteral("a symbolic link stands in its place; "
                                                     "nothing is written through it"));
                if (::stat(name.constData(), &info) != 0)
                    appfolderFails(path, appfolderReason(errno));
            }
            if (!S_ISDIR(info.st_mode))
                appfolderFails(path, QStringLiteral("a file stands in its place"));
            return true;
        };
        if (usable())
            continue;
        const mode_t mode = mode_t(privateFolderMode(parent));
        if (::mkdir(name.constData(), 0700) != 0) {
            // Made by another program meanwhile: taken as it is found.
            if (errno == EEXIST && usable())
                continue;
            appfolderFails(path, appfolderReason(errno));
        }
        // mkdir leaves out what the umask takes; the folder just made is
        // opened as itself, never through a link put in its place since.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const bool set = fd >= 0 && ::fchmod(fd, mode) == 0;
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!set)
            appfolderFails(path, appfolderReason(error));
    }
}

bool openPrivateFile(QFile &file, const QString &path, PrivateOpen how, QString *why)
{
    const auto refused = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    const mode_t wanted = mode_t(privateFileMode(QFileInfo(path).absolutePath()));
    // O_NOFOLLOW refuses a link in the file's place; O_NONBLOCK keeps a FIFO
    // planted there from holding the open.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool made = true;
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, wanted);
    if (fd < 0 && errno == EEXIST && how == PrivateOpen::Append) {
        made = false;
        fd = ::open(name.constData(), flags | O_APPEND);
    }
    if (fd < 0) {
        const int error = errno;
        struct stat there
        {
        };
        if (::lstat(name.constData(), &there) == 0 && S_ISLNK(there.st_mode))
            return refused(QStringLiteral("a symbolic link stands in its place"));
        if (error != ENOENT && ::lstat(name.constData(), &there) == 0 && !S_ISREG(there.st_mode))
            return refused(QStringLiteral("it is not a regular file"));
        return refused(appfolderReason(error));
    }
    struct stat info
    {
    };
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = appfolderReason(errno);
    else if (!S_ISREG(info.st_mode))
        problem = QStringLiteral("it is not a regular file");
    // The umask took its part of the mode at the open; an older file keeps
    // no more than a new one gets.
    else if (made ? ::fchmod(fd, wanted) != 0
                  : (info.st_mode & 07777 & ~wanted) != 0
                        && ::fchmod(fd, info.st_mode & 07777 & wanted) != 0 && errno != EPERM)
        problem = appfolderReason(errno);
    if (!problem.isEmpty()) {
        ::close(fd);
        if (made)
            ::unlink(name.constData());
        return refused(problem);
    }
    const QIODevice::OpenMode mode =
        how == PrivateOpen::Append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (made)
            ::unlink(name.constData());
        return refused(file.errorString());
    }
    return true;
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
