#include "sqlitefile.h"

#include "appfolder.h"
#include "connection.h"
#include "vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace qelm::db::sqlitefile {

namespace {

QMutex &openFilesMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, int> &openFileCounts()
{
    static QHash<QString, int> c;
    return c;
}

} // namespace

bool OpenFiles::contains(const QString &file)
{
    QMutexLocker lock(&openFilesMutex());
    return openFileCounts().value(file) > 0;
}

void OpenFiles::add(const QString &file)
{
    QMutexLocker lock(&openFilesMutex());
    ++openFileCounts()[file];
}

void OpenFiles::remove(const QString &file)
{
    QMutexLocker lock(&openFilesMutex());
    auto it = openFileCounts().find(file);
    if (it != openFileCounts().end() && --it.value() <= 0)
        openFileCounts().erase(it);
}

QString uri(const QString &path, bool readOnly)
{
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    p.replace(QLatin1Char('%'), QLatin1String("%25"));
    p.replace(QLatin1Char('?'), QLatin1String("%3f"));
    p.replace(QLatin1Char('#'), QLatin1String("%23"));
    return QStringLiteral("file://") + p
           + (readOnly ? QStringLiteral("?mode=ro&immutable=1") : QStringLiteral("?mode=rw"));
}

bool readableOnlyAsItStands(const QString &path)
{
    // The effective user's right, as open() will meet it.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0
           && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

void notSqlite(const QString &path, const QByteArray &head, const char *source)
{
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB") {
        throw VbError(ErrUnrecognizedFormat, QString::fromLatin1(source),
                      QStringLiteral("'%1' is a Microsoft Access database; convert it to the "
                                     "suite's format first.")
                          .arg(path));
    }
    throw VbError(ErrUnrecognizedFormat, QString::fromLatin1(source),
                  QStringLiteral("Unrecognized database format '%1': the file is not a staff "
                                 "database.")
                      .arg(path));
}

void claimNewFile(const QString &path, const char *source)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        throw VbError(vberr::FileAlreadyExists, QString::fromLatin1(source),
                      QStringLiteral("File already exists: '%1'.").arg(path));
    }
    if (!info.absoluteDir().exists()) {
        throw VbError(vberr::PathNotFound, QString::fromLatin1(source),
                      QStringLiteral("Path not found: '%1'.").arg(info.absolutePath()));
    }
    // Staff data is the owner's alone, or a sharing group's, whatever the
    // umask.
    QFile file;
    QString why;
    if (!openPrivateFile(file, path, PrivateOpen::CreateNew, &why)) {
        const QFileInfo taken(path);
        if (taken.exists() || taken.isSymLink()) {
            throw VbError(vberr::FileAlreadyExists, QString::fromLatin1(source),
                          QStringLiteral("File already exists: '%1'.").arg(path));
        }
        throw VbError(vberr::PathFileAccess, QString::fromLatin1(source),
                      QStringLiteral("Cannot create '%1': %2.").arg(path, why));
    }
}

void backup(sqlite3 *live, const QString &path, const char *source)
{
    claimNewFile(path, source);
    const auto failed = [&](const QString &why) {
        QFile::remove(path);
        return VbError(vberr::SqlError, QString::fromLatin1(source),
                       QStringLiteral("The backup to '%1' failed: %2").arg(path, why));
    };
    // SQLite's backup API copies the pages from this very connection in one
    // step under one read transaction, so the copy is consistent while others
    // write, and nothing is attached to the live connection. The copy is a
    // new file no other program knows of: no rollback journal beside it (a
    // failure removes it anyway), no file locks (a folder whose file system
    // refuses them still gets a copy), one sync at the end.
    sqlite3 *target = nullptr;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const char *vfs = sqlite3_vfs_find("unix-none") ? "unix-none" : nullptr;
    int rc = sqlite3_open_v2(name.constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, vfs);
    const auto closeTarget = [&] {
        sqlite3_close(target);
        target = nullptr;
    };
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
        closeTarget();
        throw failed(why);
    }
    char *message = nullptr;
    rc = sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL", nullptr,
                      nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        closeTarget();
        throw failed(why);
    }
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", live, "main");
    if (!copy) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(target));
        closeTarget();
        throw failed(why);
    }
    // Busy while another program holds the file for a moment: the busy
    // timeout does not cover the backup's steps.
    for (int tries = 0; tries < 50; ++tries) {
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        // The system's reason too: a full disk is often only an I/O error.
        const int systemError = sqlite3_system_errno(target);
        const QString why =
            QString::fromUtf8(sqlite3_errstr(rc))
            + (systemError != 0
                   ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)))
                   : QString());
        closeTarget();
        throw failed(why);
    }
    rc = sqlite3_close(target);
    target = nullptr;
    if (rc != SQLITE_OK)
        throw failed(QString::fromUtf8(sqlite3_errstr(rc)));
}

} // namespace qelm::db::sqlitefile
