/*
 * Finds the application's folder and makes folders and files with modes for the owner alone, or
 * for owner and group where the parent has the set-group-ID bit; a file made for the user follows
 * the umask instead. Folders are made by walking the path part by part. Files are opened through a
 * descriptor of their folder and judged by their own descriptor before use. The rest reports links
 * that were met, and tags names by machine and process so that leftovers of ended processes can be
 * removed.
 */
#include "appfolder.h"

#include "showntext.h"
#include "vberror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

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

// The slash added to the folder keeps /a/bc from counting as below /a/b.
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
    // A failure here reaches the caller, unlike one in appFolder. Naming base as the outer folder
    // refuses links below it, while base itself may be reached through one.
    makePrivateFolder(folder, base);
    return folder;
}

QString programFolder()
{
    // applicationDirPath needs the application object, so before there is one the current folder
    // stands in.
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
    // The set-group-ID bit marks a folder as shared by its group. A folder that cannot be looked
    // at counts as not shared and gets the narrower mode.
    const bool shared =
        ::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID);
    return shared ? 0660 : 0600;
}

QFileDevice::Permissions privatePermissions(const QString &folder)
{
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // 0060 is read and write for the group, so this form follows privateFileMode.
    if (privateFileMode(folder) & 0060)
        mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return mode;
}

unsigned privateFolderMode(const QString &parent)
{
    // The leading 2 hands the set-group-ID bit on, so folders and files made further down count as
    // shared too.
    return privateFileMode(parent) == 0660 ? 02770 : 0700;
}

void makePrivateFolder(const QString &folder, const QString &within)
{
    // Made absolute and cleaned of ".." because what lies below a folder is decided by comparing
    // text.
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString trusted =
        within.isEmpty() ? QString() : QDir::cleanPath(QDir(within).absolutePath());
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
        // The walk then starts inside: with /home/u/app as the outer folder and /home/u/app/a/b as
        // the target, only a and b are visited. For the root, path stays empty, since each part
        // brings its own slash.
        path = trusted == QLatin1String("/") ? QString() : trusted;
        rest = target.mid(trusted.size());
    }
    for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = path.isEmpty() ? QStringLiteral("/") : path;
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        // Links are refused only below the outer folder; above it, or when none is given, a link
        // that leads to a folder is followed.
        const bool guarded = !trusted.isEmpty() && appfolderIsBelow(path, trusted);
        // What stands at path: true when it is a folder to go on into.
        const auto usable = [&]() {
            struct stat info
            {
            };
            if (::lstat(name.constData(), &info) != 0) {
                // Only a missing name answers false, which tells the loop to make it; any other
                // obstacle throws, so the walk never goes on past it.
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
        // The mode comes from the direct parent, which may itself have been made one step earlier,
        // so sharing carries down the whole new path.
        const mode_t mode = mode_t(privateFolderMode(parent));
        // Made with 0700 at first, so nobody else gets in before the final mode is set on the
        // descriptor.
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
        // Kept now, because close may change errno before the message is built.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!set)
            appfolderFails(path, appfolderReason(error));
    }
}

namespace {

// Why the open descriptor, of what stands in folder, is not used; empty when
// it may be. errno tells the kind.
QString privateRefusal(const struct stat &info, const struct stat &folder, bool writing,
                       mode_t wanted)
{
    if (!S_ISREG(info.st_mode)) {
        // These checks set errno by hand: the fstat that filled info succeeded, so there is no
        // error of its own to pass on.
        errno = EINVAL;
        return QStringLiteral("it is not a regular file");
    }
    // Writing to a file with two names would change what the other name shows as well.
    if (info.st_nlink > 1) {
        errno = EMLINK;
        return QStringLiteral("it has another name as well (a hard link)");
    }
    if (info.st_nlink == 0) {
        errno = ENOENT;
        return QStringLiteral("it was removed while it was opened");
    }
    // Our own file passes whatever its mode is; openPrivateAt narrows the mode afterwards when it
    // writes.
    if (info.st_uid == ::geteuid())
        return {};
    // In a folder a group shares, a file another member made is the group's.
    errno = EPERM;
    // Another user's file passes only if the folder has the set-group-ID bit and both have the
    // same group.
    if (!(folder.st_mode & S_ISGID) || info.st_gid != folder.st_gid)
        return QStringLiteral("it belongs to another user");
    // Any bit beyond the wanted mode counts: 0664 against 0660 leaves 0004, so the file is refused
    // for writing, though it may still be read.
    if (writing && (info.st_mode & 07777 & ~wanted) != 0)
        return QStringLiteral("it belongs to another user and others may read it");
    return {};
}

} // namespace

// Gives a descriptor the caller must close, or -1 with errno set and the reason in why when that
// is given. Everything after the open is judged on the descriptor and not on the name, so the file
// checked is the file returned.
int openPrivateAt(int folderFd, const QString &name, PrivateOpen how, QString *why)
{
    const auto refused = [why](const QString &reason) {
        if (why)
            *why = reason;
        return -1;
    };
    struct stat folder
    {
    };
    if (::fstat(folderFd, &folder) != 0)
        return refused(appfolderReason(errno));
    // CreateOwnerOnly keeps 0600 even in a folder that a group shares.
    const mode_t wanted =
        (folder.st_mode & S_ISGID) && how != PrivateOpen::CreateOwnerOnly ? 0660 : 0600;
    const QByteArray entry = QFile::encodeName(name);
    const bool writing = how != PrivateOpen::Read;
    const bool userFile = how == PrivateOpen::CreateUserFile;
    const bool onlyNew =
        how == PrivateOpen::CreateNew || how == PrivateOpen::CreateOwnerOnly || userFile;
    const int access = how == PrivateOpen::Read                    ? O_RDONLY
                       : how == PrivateOpen::Append                ? O_WRONLY | O_APPEND
                       : how == PrivateOpen::ReadWrite || userFile ? O_RDWR
                                                                   : O_WRONLY;
    // O_NOFOLLOW refuses a link in the file's place; O_NONBLOCK keeps a FIFO
    // planted there from holding the open.
    const int flags = access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool made = false;
    int fd = -1;
    if (writing) {
        // The umask takes its part of a user's file and nothing more.
        fd = ::openat(folderFd, entry.constData(), flags | O_CREAT | O_EXCL,
                      userFile ? mode_t(0666) : wanted);
        // O_EXCL means that success created the file. This decides below whether its mode is set
        // outright and whether a failure removes it again.
        made = fd >= 0;
    }
    // An existing file is taken up for reading, or for writing when the caller does not insist on
    // a new one; otherwise EEXIST stands. Neither open truncates, so the old contents remain until
    // the caller changes them.
    if (fd < 0 && (!writing || (errno == EEXIST && !onlyNew)))
        fd = ::openat(folderFd, entry.constData(), flags);
    if (fd < 0) {
        // The look at what stands there may change errno, so the error of the open is kept first.
        const int error = errno;
        struct stat there
        {
        };
        // Nothing stands at a name that is missing (a link answers ELOOP).
        if (error != ENOENT
            && ::fstatat(folderFd, entry.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(there.st_mode)) {
                // Creating with O_EXCL meets a link as EEXIST; setting ELOOP gives callers the
                // same answer for a link however they opened it.
                errno = ELOOP;
                return refused(QStringLiteral("a symbolic link stands in its place"));
            }
            if (!S_ISREG(there.st_mode)) {
                errno = error;
                return refused(QStringLiteral("it is not a regular file"));
            }
        }
        errno = error;
        return refused(appfolderReason(error));
    }
    struct stat info
    {
    };
    QString problem;
    int error = 0;
    // Each step runs only when the one before it passed: look, judge, set the mode, clear
    // O_NONBLOCK. A new file gets the wanted mode outright, while an older one of ours only loses
    // bits: 0644 with 0660 wanted becomes 0640.
    if (::fstat(fd, &info) != 0) {
        error = errno;
        problem = appfolderReason(error);
    } else if (problem = privateRefusal(info, folder, writing, wanted); !problem.isEmpty()) {
        error = errno;
    }
    // The umask took its part of the mode at the open; an older file of ours
    // being written keeps no more than a new one gets.
    else if (made ? !userFile && ::fchmod(fd, wanted) != 0
                  : writing && info.st_uid == ::geteuid() && (info.st_mode & 07777 & ~wanted) != 0
                        && ::fchmod(fd, info.st_mode & 07777 & wanted) != 0) {
        error = errno;
        problem = appfolderReason(error);
    } else if (const int got = ::fcntl(fd, F_GETFL);
               got < 0 || ::fcntl(fd, F_SETFL, got & ~O_NONBLOCK) != 0) {
        error = errno;
        problem = appfolderReason(error);
    }
    if (!problem.isEmpty()) {
        ::close(fd);
        // Only a file created by this call is taken away again; one that stood there before stays.
        if (made)
            ::unlinkat(folderFd, entry.constData(), 0);
        // Set last, because close and unlinkat may have changed it.
        errno = error;
        return refused(problem);
    }
    return fd;
}

bool openPrivateFile(QFile &file, const QString &path, PrivateOpen how, QString *why)
{
    const auto refused = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QFileInfo info(path);
    // The folder is the caller's (the application folder may itself be a
    // link of the user's); only the file's own name is guarded.
    const int folderFd = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return refused(appfolderReason(errno));
    QString reason;
    const int fd = openPrivateAt(folderFd, info.fileName(), how, &reason);
    // Callers tell a missing file from other failures by errno, so it is carried over the close of
    // the folder.
    const int error = errno;
    ::close(folderFd);
    if (fd < 0) {
        errno = error;
        return refused(reason);
    }
    // Has to agree with the access openPrivateAt chose for the descriptor; CreateUserFile, for
    // one, is opened for reading as well as writing.
    const QIODevice::OpenMode mode =
        how == PrivateOpen::Read     ? QIODevice::ReadOnly
        : how == PrivateOpen::Append ? QIODevice::WriteOnly | QIODevice::Append
        : how == PrivateOpen::ReadWrite || how == PrivateOpen::CreateUserFile
            ? QIODevice::ReadWrite
            : QIODevice::WriteOnly;
    // On success the descriptor belongs to file, which closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(file.errorString());
    }
    return true;
}

QByteArray readPrivateFile(const QString &path, const QString &source, qint64 maxBytes)
{
    const QString shown = shownText(QDir::toNativeSeparators(path));
    QFile file;
    QString why;
    if (!openPrivateFile(file, path, PrivateOpen::Read, &why)) {
        // Relies on the errno openPrivateFile left, so no other call may come between the two. A
        // missing folder answers ENOENT too and is reported the same way.
        if (errno == ENOENT)
            throw VbError(vberr::FileNotFound, source,
                          QStringLiteral("File not found: %1").arg(shown));
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 is not read: %2").arg(shown, why));
    }
    if (file.size() > maxBytes)
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 is not read: it holds %2 bytes, "
                                     "more than the %3 it may")
                          .arg(shown)
                          .arg(file.size())
                          .arg(maxBytes));
    // Read as it comes, a chunk at a time: asking for the limit at once
    // would reserve the limit's bytes, however short the file.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(file.size(), maxBytes)));
    // The file may grow after its size was taken, so the loop asks for up to one byte beyond the
    // limit. With a limit of 10, an eleventh byte ends the loop and proves the file too long
    // without reading the rest.
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(maxBytes + 1 - bytes.size(), 1 << 16));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    // An empty chunk can mean the end or a failure, and only error() tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 cannot be read: %2")
                          .arg(shown, file.errorString()));
    if (bytes.size() > maxBytes)
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 is not read: it holds more "
                                     "than the %2 bytes it may")
                          .arg(shown)
                          .arg(maxBytes));
    return bytes;
}

// Answers true just once for each path. A path that is missing or no link is not remembered, so it
// can still be noted later.
bool PassedLinks::note(const QString &path)
{
    struct stat info
    {
    };
    if (m_paths.contains(path) || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The count of names is looked at for regular files only, since a folder commonly has a count
    // above 1 without being a hard link.
    const QString kind = S_ISLNK(info.st_mode) ? QStringLiteral("a symbolic link")
                         : S_ISREG(info.st_mode) && info.st_nlink > 1
                             ? QStringLiteral("a hard link (a file with another name as well)")
                             : QString();
    if (kind.isEmpty())
        return false;
    m_paths << path;
    m_links << shownText(QDir::toNativeSeparators(path)) + QStringLiteral(" held ") + kind;
    return true;
}

QString PassedLinks::said(const QString &went, const QString &instead) const
{
    if (m_links.isEmpty())
        return QString();
    // A folder planted full of links is named by its first few.
    constexpr qsizetype named = 5;
    // With seven links, five are named and the last item reads "2 more names held links".
    QStringList links = m_links.first(std::min(named, m_links.size()));
    if (m_links.size() > named)
        links << QStringLiteral("%1 more names held links").arg(m_links.size() - named);
    // Passing all texts to one arg call fills the places in one pass, so a "%1" inside a path
    // stays as it is.
    return QStringLiteral("%1: nothing was written through %2; %3 %4 instead.")
        .arg(links.join(QStringLiteral("; ")),
             m_links.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), went,
             shownText(QDir::toNativeSeparators(instead)));
}

// Signal 0 sends nothing and only asks whether the process is there. The test for a positive pid
// comes first, because kill takes 0 and negative numbers as groups of processes.
bool processRuns(qint64 pid)
{
    // A process of another user answers EPERM: it runs all the same.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString machineTag()
{
    // Worked out once, so names made early and late in a run carry the same tag even if the host
    // name changes.
    static const QString tag = [] {
        QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).left(32);
        for (QChar &c : host) {
            // Leaves only ASCII letters, digits, "-" and "_", so the tag fits a file name and
            // holds no dot of its own: "büro-1" becomes "b_ro-1".
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
                c = QLatin1Char('_');
        }
        if (host.isEmpty())
            host = QStringLiteral("host");
        // Hashed: the machine's identity itself is not for files others see.
        const QByteArray id = QSysInfo::machineUniqueId();
        // Without an identity the host name must do alone, and machines of the same name then
        // share a tag.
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
    // Gives a form such as pc-1a2b3c4d.4242, which processTagPattern has to keep matching.
    return machineTag() + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
}

QString processTagPattern()
{
    // Holds this machine's tag as literal text, because a pid from another machine cannot be
    // checked here. The group named pid is what removeDeadLeftovers reads.
    return QRegularExpression::escape(machineTag()) + QStringLiteral("\\.(?<pid>\\d+)");
}

// True means nothing stands there any more, so a path that was already gone counts as removed.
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
    // System brings in links that lead nowhere and special files, which the listing would
    // otherwise leave out.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        // The pattern must cover the whole name; a longer name that merely contains a tag is
        // passed over.
        if (!match.hasMatch() || match.capturedStart() != 0
            || match.capturedLength() != name.size())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(QStringLiteral("pid")).toLongLong(&ok);
        // A pid that another program has since been given counts as running, so the leftover
        // stays.
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid() || processRuns(pid))
            continue;
        // lstat: a link is judged as the link, and is no kind a writer makes.
        struct stat info
        {
        };
        const QString path = dir.filePath(name);
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        // An entry of the other kind is left alone. A removal that fails is passed over, and the
        // loop goes on to the next name.
        if (kind == LeftoverKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode))
            removeLeftover(path);
    }
}

} // namespace qelm
