#include "wholefile.h"

#include "appfolder.h"
#include "connection.h"
#include "showntext.h"
#include "vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

QString wholefileShown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

// A short write without an error is the disk filling up as well.
bool isDiskFull(const QFileDevice &file, const QString &folder, qint64 needed)
{
    const int cause = errno;
    return file.error() == QFileDevice::ResourceError || isDiskFull(cause, folder, needed);
}

bool isDiskFull(int systemError, const QString &folder, qint64 needed)
{
    if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG)
        return true;
    if (folder.isEmpty())
        return false;
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    return available >= 0 && available < needed;
}

bool isDiskFull(const VbError &error)
{
    if (error.number() == vberr::DiskFull)
        return true;
    static const char *const said[] = {"database or disk is full", "No space left on device",
                                       "Disk quota exceeded", "File too large",
                                       "could not extend file"};
    for (const char *words : said) {
        if (error.description().contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

VbError asDiskFull(const VbError &error, db::Connection &connection)
{
    if (auto *handle = static_cast<sqlite3 *>(connection.sqliteHandle());
        handle && error.number() != vberr::DiskFull && !isDiskFull(error)
        && isDiskFull(sqlite3_system_errno(handle), QString(), 0)) {
        return VbError(vberr::DiskFull, error.source(),
                       QStringLiteral("Disk full: ") + error.description());
    }
    return asDiskFull(error);
}

VbError asDiskFull(const VbError &error)
{
    if (error.number() == vberr::DiskFull || !isDiskFull(error))
        return error;
    return VbError(vberr::DiskFull, error.source(),
                   QStringLiteral("Disk full: ") + error.description());
}

int writeFailureNumber(const QFileDevice &file, const QString &folder, qint64 needed)
{
    return isDiskFull(file, folder, needed) ? vberr::DiskFull : vberr::PathFileAccess;
}

namespace {

// The new file takes Qt's rights: the old file's, else the usual ones of a
// new file.
void writeFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw VbError(vberr::PathNotFound, source,
                      QStringLiteral("Path not found: %1")
                          .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (info.isDir())
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 is a folder, not a file")
                          .arg(wholefileShown(path)));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 cannot be written (%2)")
                          .arg(wholefileShown(path), file.errorString()));
    // Qt 6.4's commit() renames the new file into place even when its final
    // flush fails (a full disk), so everything is flushed and checked first.
    bool done =
        file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    const bool full = !done && isDiskFull(file, info.absolutePath(), bytes.size());
    QString reason = file.errorString();
    if (done) {
        done = file.commit();
        reason = file.errorString();
    } else {
        file.cancelWriting();
        file.commit();
    }
    if (done)
        return;
    if (full)
        throw VbError(
            vberr::DiskFull, source,
            QStringLiteral("Disk full: %1 could not be written").arg(wholefileShown(path)));
    throw VbError(vberr::PathFileAccess, source,
                  QStringLiteral("Path/File access error: %1 could not be written (%2)")
                      .arg(wholefileShown(path), reason));
}

} // namespace

void writeWholeFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeFile(path, bytes, source);
}

namespace {

// What a whole-file write does with what stands at its name.
enum class AtTheName {
    RefuseLinks, // a regular file of one name is replaced; anything else refused
    Replace,     // whatever stands there is replaced
    OnlyNew      // nothing may stand there (58)
};

// Writes bytes to a new file beside path, made by an exclusive create with
// mode from its first byte, and renames it over the name in the folder opened
// once: what stands at the name is replaced, never written through or
// followed. With RefuseLinks, a symbolic link, a hard link or anything but a
// regular file found at the name is refused first, naming it. The new file
// is "<name>.XXXXXX" until it takes the name.
void writeBeside(const QString &path, const QByteArray &bytes, const QString &source,
                 std::optional<mode_t> mode, AtTheName atTheName)
{
    const bool refuseLinks = atTheName == AtTheName::RefuseLinks;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString shown = shownText(wholefileShown(path));
    const auto refused = [&](const QString &what) {
        return VbError(vberr::PathFileAccess, source,
                       QStringLiteral("Path/File access error: %1 %2").arg(shown, what));
    };
    const auto failed = [&](const QString &why) {
        return refused(QStringLiteral("could not be written (%1)").arg(why));
    };
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw VbError(vberr::PathNotFound, source,
                          QStringLiteral("Path not found: %1")
                              .arg(shownText(QDir::toNativeSeparators(folder))));
        throw failed(QString::fromLocal8Bit(std::strerror(error)));
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closeDir{dir};
    const QByteArray name = QFile::encodeName(info.fileName());
    struct stat there
    {
    };
    const bool standing = ::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (standing && S_ISDIR(there.st_mode))
        throw refused(QStringLiteral("is a folder, not a file"));
    if (standing && refuseLinks) {
        if (S_ISLNK(there.st_mode))
            throw refused(QStringLiteral("is a symbolic link; nothing is written through it"));
        if (!S_ISREG(there.st_mode))
            throw refused(QStringLiteral("is not a regular file; it is left as it is"));
        if (there.st_nlink > 1)
            throw refused(QStringLiteral("has another name as well (a hard link); nothing is "
                                         "written through it"));
    }
    const auto taken = [&] {
        return VbError(vberr::FileAlreadyExists, source,
                       QStringLiteral("File already exists: %1").arg(shown));
    };
    if (standing && atTheName == AtTheName::OnlyNew)
        throw taken();
    const mode_t wanted = mode ? *mode : mode_t(privateFileMode(folder));

    // An exclusive create never follows a link, and the rights are the
    // file's before its first byte.
    QByteArray temporary;
    int fd = -1;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = name + '.';
        for (int i = 0; i < 6; ++i)
            temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        fd = ::openat(dir, temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw failed(QString::fromLocal8Bit(std::strerror(errno)));
    int error = ::fchmod(fd, wanted) == 0 ? 0 : errno;
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    ::close(fd);
    // renameat() takes the name itself: a link there is replaced, not followed.
    // A name that must be free is taken by a link of the new file, which
    // fails on anything that stands there.
    bool nameTaken = false;
    if (error == 0 && atTheName != AtTheName::OnlyNew
        && ::renameat(dir, temporary.constData(), dir, name.constData()) != 0)
        error = errno;
    if (error == 0 && atTheName == AtTheName::OnlyNew) {
        if (::linkat(dir, temporary.constData(), dir, name.constData(), 0) != 0) {
            error = errno;
            nameTaken = error == EEXIST;
        }
        ::unlinkat(dir, temporary.constData(), 0);
    }
    if (nameTaken)
        throw taken();
    if (error != 0) {
        ::unlinkat(dir, temporary.constData(), 0);
        if (isDiskFull(error, folder, bytes.size()))
            throw VbError(vberr::DiskFull, source,
                          QStringLiteral("Disk full: %1 could not be written").arg(shown));
        throw failed(QString::fromLocal8Bit(std::strerror(error)));
    }
    ::fsync(dir);
}

} // namespace

void writeOwnerOnlyFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeBeside(path, bytes, source, mode_t(0600), AtTheName::RefuseLinks);
}

void writePrivateFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeBeside(path, bytes, source, std::nullopt, AtTheName::RefuseLinks);
}

void writeNewPrivateFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeBeside(path, bytes, source, std::nullopt, AtTheName::OnlyNew);
}

void replacePrivateFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeBeside(path, bytes, source, std::nullopt, AtTheName::Replace);
}

} // namespace qelm
