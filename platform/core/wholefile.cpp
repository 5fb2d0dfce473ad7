#include "wholefile.h"

#include "appfolder.h"
#include "connection.h"
#include "vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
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

// kept: the rights the new file has from its first byte; none keeps Qt's
// (the old file's, else the usual ones of a new file).
void writeFile(const QString &path, const QByteArray &bytes, const QString &source,
               std::optional<QFileDevice::Permissions> kept)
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
    if (kept && !file.setPermissions(*kept)) {
        file.cancelWriting();
        file.commit();
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 cannot be kept private (%2)")
                          .arg(wholefileShown(path), file.errorString()));
    }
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
    writeFile(path, bytes, source, std::nullopt);
}

void writeOwnerOnlyFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeFile(path, bytes, source, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writePrivateFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    // QSaveFile writes what a link leads to: a link in the place of a file
    // of staff data could carry it, and its mode, anywhere.
    if (QFileInfo(path).isSymLink())
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1 is a symbolic link; a file of "
                                     "staff data is never written through one")
                          .arg(wholefileShown(path)));
    writeFile(path, bytes, source, privatePermissions(QFileInfo(path).absolutePath()));
}

void replacePrivateFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw VbError(vberr::PathNotFound, source,
                      QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(folder)));
    const auto failed = [&](const QString &why) {
        return VbError(vberr::PathFileAccess, source,
                       QStringLiteral("Path/File access error: %1 could not be written (%2)")
                           .arg(wholefileShown(path), why));
    };
    // An exclusive create never follows a link, and the rights are the
    // file's before its first byte.
    QTemporaryFile file(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw failed(file.errorString());
    if (!file.setPermissions(privatePermissions(folder)))
        throw failed(file.errorString());
    const bool written =
        file.write(bytes) == bytes.size() && file.flush() && ::fdatasync(file.handle()) == 0;
    if (!written) {
        if (isDiskFull(file, folder, bytes.size()))
            throw VbError(
                vberr::DiskFull, source,
                QStringLiteral("Disk full: %1 could not be written").arg(wholefileShown(path)));
        throw failed(file.errorString());
    }
    // rename() takes the name itself: a link there is replaced, not followed.
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(info.absoluteFilePath()).constData())
        != 0)
        throw failed(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace qelm
