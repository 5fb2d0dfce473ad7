/*
 * Packs files and folders into a zip archive through libzip, either new or as additions to an
 * existing one. Queued paths are resolved, walked and given unique entry names by collect();
 * write() then registers them with libzip, which reads the file contents only inside zip_close,
 * through a callback. All output goes to a hidden partial file beside the target and is renamed
 * over it at the end, so an earlier failure leaves the old archive alone. Since libzip passes back
 * only codes, two small records local to write() carry the failing path, a cancel request or an
 * exception out of the callbacks.
 */
#include "zipwriter.h"

#include "zipentry.h"
#include "ziperror.h"

#include "appfolder.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <zip.h>

#include <exception>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

QString writeSource()
{
    return QStringLiteral("ZipWriter::write");
}

// Why a file could not be read while the archive was written; libzip only keeps a code.
struct SourceFailure
{
    // Empty means that no member has failed; write() tests this to tell an unreadable member from
    // a fault of the archive itself.
    QString path;
    int zipCode = ZIP_ER_OK;
    int systemError = 0;
};

// Feeds one file to libzip. Our own source rather than libzip's file source so that a file
// that vanishes or cannot be read is named in the error.
struct FileSource
{
    QByteArray path;
    // Size and time are those stat gave when the member was registered, not when its data is read.
    zip_uint64_t size = 0;
    time_t mtime = 0;
    // -1 while closed, so that close and free can follow each other without closing one descriptor
    // twice.
    int fd = -1;
    zip_error_t error;
    // Not owned: all sources of one run share the record that lives in write(), which must outlive
    // the archive.
    SourceFailure *failure = nullptr;

    // Keeps errno before any other call can change it and returns -1, the value that tells libzip
    // a command failed. The code goes into the source's own error, which libzip fetches with
    // ZIP_SOURCE_ERROR, and into the shared record.
    zip_int64_t fail(int zipCode)
    {
        const int systemError = errno;
        zip_error_set(&error, zipCode, systemError);
        // The first failure wins; later ones must not replace the file named in the error.
        if (failure->path.isEmpty()) {
            failure->path = QFile::decodeName(path);
            failure->zipCode = zipCode;
            failure->systemError = systemError;
        }
        return -1;
    }
};

// Answers libzip's commands for one member; state is the FileSource that write() allocated. The
// file is opened on ZIP_SOURCE_OPEN rather than at registration, so a long member list does not
// hold a descriptor for each file.
zip_int64_t fileSourceCallback(void *state, void *data, zip_uint64_t length,
                               zip_source_cmd_t command)
{
    auto *source = static_cast<FileSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->fd = ::open(source->path.constData(), O_RDONLY | O_CLOEXEC);
        return source->fd < 0 ? source->fail(ZIP_ER_OPEN) : 0;
    case ZIP_SOURCE_READ:
        // Repeats only when a signal interrupted the read. A short count is passed on as it is,
        // and 0 marks the end of the file.
        for (;;) {
            const ssize_t n = ::read(source->fd, data, length);
            if (n >= 0)
                return n;
            if (errno != EINTR)
                return source->fail(ZIP_ER_READ);
        }
    case ZIP_SOURCE_CLOSE:
        if (source->fd >= 0)
            ::close(source->fd);
        source->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        // Checks that libzip's buffer can hold a zip_stat_t; if not, the macro sets the source's
        // error and gives null.
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = source->size;
        st->mtime = source->mtime;
        // Only the fields flagged here count for libzip; the rest stay unknown.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    // The last command of a source: it ends the life of the FileSource, so nothing may use the
    // pointer afterwards.
    case ZIP_SOURCE_FREE:
        if (source->fd >= 0)
            ::close(source->fd);
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // No seek or tell is offered, so libzip reads the data once from front to back. The -1
        // ends the variable argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The progress handler runs inside zip_close; nothing may be thrown through libzip.
struct ProgressState
{
    // Set before the callbacks are registered, and they are registered only when a handler exists,
    // so progressCallback can use it without a null test.
    const ZipWriter::ProgressHandler *handler = nullptr;
    bool cancel = false;
    std::exception_ptr exception;
};

// Once cancel is set the handler is not asked again, even if libzip reports more progress before
// it stops. An exception is stored and also counts as a cancel; write() rethrows it after
// zip_close has failed.
void progressCallback(zip_t *, double done, void *state)
{
    auto *progress = static_cast<ProgressState *>(state);
    if (progress->cancel)
        return;
    try {
        if (!(*progress->handler)(done))
            progress->cancel = true;
    } catch (...) {
        progress->exception = std::current_exception();
        progress->cancel = true;
    }
}

// A nonzero result makes zip_close stop with ZIP_ER_CANCELLED.
int cancelCallback(zip_t *, void *state)
{
    return static_cast<ProgressState *>(state)->cancel ? 1 : 0;
}

// Discards instead of closing, so an exception thrown while members are being added drops all
// pending changes without writing them.
struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// Compares with a slash at the end, so "/data/ab" is not below "/data/a". The root already ends in
// one. A folder does not count as below itself.
bool isBelow(const QString &path, const QString &folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Looks at the last part only: "/home/.cache/a.txt" is not hidden, "/home/.cache" is.
bool isHidden(const QString &path)
{
    return QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
}

// Best effort: a path that cannot be opened is passed over and the caller is not told.
void syncToDisk(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Needs the archive still open, because the error belongs to it; the codes are read before
// unwinding discards it.
[[noreturn]] void raiseArchiveError(zip_t *archive, const QString &archivePath)
{
    zip_error_t *error = zip_get_error(archive);
    throw ZipError::make(zip_error_code_zip(error), zip_error_code_system(error), writeSource(),
                         QStringLiteral("Cannot write archive \"%1\"").arg(archivePath));
}

// Spelled out again in partialPattern(); the two must agree, or leftovers would no longer be
// recognised.
constexpr const char *PartialSuffix = ".qelm-zip";

// ".<archive name>.<machine>.<process id>.qelm-zip", and libzip's
// "<that>.XXXXXX".
const QRegularExpression &partialPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\..+\\.") + processTagPattern()
                                            + QStringLiteral("\\.qelm-zip(\\.[A-Za-z0-9]{6})?"));
    return pattern;
}

// The owner-only file libzip writes through: empty, or a copy of the archive
// an update adds to.
// Returns the mode a new file gets here (what the umask leaves of 0666).
mode_t makePartial(const QByteArray &name, const QString &updated)
{
    ::unlink(name.constData());
    // Made with the usual mode to learn it, then made owner-only while still
    // empty.
    QFile partial;
    const bool opened = openPrivateFile(partial, QFile::decodeName(name),
                                        PrivateOpen::CreateUserFile, nullptr);
    const int fd = opened ? partial.handle() : -1;
    struct stat made
    {
    };
    // The order matters: fstat must record the usual mode before fchmod narrows it to 0600, or the
    // caller would get 0600 as the mode of a new file.
    bool ok = fd >= 0 && ::fstat(fd, &made) == 0 && ::fchmod(fd, 0600) == 0;
    int systemError = ok ? 0 : errno;
    if (ok && !updated.isEmpty() && QFileInfo::exists(updated)) {
        QFile from(updated);
        ok = from.open(QIODevice::ReadOnly);
        systemError = ok ? 0 : EACCES;
        // Copies in blocks of 1 MiB, so a large archive is never held in memory as a whole.
        while (ok) {
            const QByteArray block = from.read(1 << 20);
            // An empty block means either the end of the file or a read error; only error() tells
            // them apart.
            if (block.isEmpty()) {
                ok = from.error() == QFileDevice::NoError;
                systemError = ok ? 0 : EIO;
                break;
            }
            // A write may take less than it was given: if 400,000 of 1,048,576 bytes went out, the
            // next round starts at offset 400,000 with 648,576 left.
            for (qsizetype done = 0; ok && done < block.size();) {
                const ssize_t n =
                    ::write(fd, block.constData() + done, size_t(block.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                // Zero bytes written also counts as failure, so the loop cannot spin without
                // progress.
                ok = n > 0;
                systemError = ok ? 0 : errno;
                done += ok ? n : 0;
            }
        }
    }
    partial.close();
    if (!ok) {
        ::unlink(name.constData());
        throw VbError(
            isDiskFull(systemError, QString(), 0) ? vberr::DiskFull : vberr::PathFileAccess,
            writeSource(),
            QStringLiteral("Cannot write archive \"%1\": %2")
                .arg(QFile::decodeName(name), QString::fromLocal8Bit(std::strerror(systemError))));
    }
    // Drops the file type bits. With a umask of 022 the recorded mode 0100644 gives 0644.
    return made.st_mode & 07777;
}

} // namespace

// Only stores the path; nothing on disk is looked at before write().
ZipWriter::ZipWriter(QString archivePath) : m_archivePath(std::move(archivePath)) {}

// The path is kept as given and resolved in collect(), so a base folder set later still applies to
// it.
void ZipWriter::addPath(const QString &path)
{
    m_paths.append(path);
}

void ZipWriter::addPaths(const QStringList &paths)
{
    m_paths.append(paths);
}

// Clamps instead of failing: 12 becomes 9 and -5 becomes -1. In write(), 0 stores without
// compression and -1 leaves the level to libzip.
void ZipWriter::setCompressionLevel(int level)
{
    m_compressionLevel = qBound(-1, level, 9);
}

// An empty password means no encryption, whatever the method. Folder entries are not encrypted.
void ZipWriter::setPassword(const QString &password, Encryption method)
{
    m_password = password;
    m_encryption = method;
}

void ZipWriter::message(const QString &text) const
{
    if (m_onMessage)
        m_onMessage(text);
}

// Expects absolute, cleaned paths, since it compares text. With base "/data/app",
// "/data/app/img/a.png" becomes "img/a.png", the base itself becomes empty, and "/etc/hosts",
// which lies outside, becomes "etc/hosts".
QString ZipWriter::entryName(const QString &absolutePath, const QString &base) const
{
    if (!m_keepFolderNames)
        return QFileInfo(absolutePath).fileName();
    if (absolutePath == base)
        return QString();
    if (isBelow(absolutePath, base))
        return absolutePath.mid(base.endsWith(QLatin1Char('/')) ? base.size() : base.size() + 1);
    // Dropping the leading slash keeps the stored name relative; ZipReader refuses to extract
    // absolute names.
    return absolutePath.mid(1);
}

// Appends a folder before its contents and leaves the names empty for collect() to fill in. The
// link test covers only children, so a linked folder that was asked for by name is followed.
void ZipWriter::collectPath(const QString &path, QList<Member> &members) const
{
    const QFileInfo info(path);
    if (info.isDir()) {
        members.append({path, QString(), true});
        // Without recursion the folder is represented by its own entry alone.
        if (!m_recurseFolders)
            return;
        QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot;
        if (m_includeHidden)
            filters |= QDir::Hidden;
        // Sorted so that the same folder always gives the same archive.
        const QFileInfoList children =
            QDir(path).entryInfoList(filters, QDir::Name | QDir::DirsLast);
        for (const QFileInfo &child : children) {
            // Linked folders could loop or reach far outside what was asked for.
            if (child.isSymLink() && child.isDir()) {
                message(QStringLiteral("skipping linked folder: %1").arg(child.filePath()));
                continue;
            }
            // Children that are neither folder nor file are passed over here, while such a path
            // given directly raises an error below.
            if (child.isDir() || child.isFile())
                collectPath(child.filePath(), members);
        }
        return;
    }
    if (!info.isFile()) {
        throw VbError(vberr::PathFileAccess, writeSource(),
                      QStringLiteral("Not a regular file: \"%1\"").arg(path));
    }
    members.append({path, QString(), false});
}

// Works in two passes: the first finds everything on disk, the second names it and drops or
// refuses clashes. The names returned are therefore unique, which write() relies on when it adds
// with ZIP_FL_OVERWRITE.
QList<ZipWriter::Member> ZipWriter::collect() const
{
    const QString base = QDir::cleanPath(
        m_baseFolder.isEmpty() ? QDir::currentPath() : QDir(m_baseFolder).absolutePath());
    // Empty while the archive does not exist yet, and then nothing is compared with it. The
    // canonical form also recognises the archive when it is reached through a link.
    const QString archive = QFileInfo(m_archivePath).canonicalFilePath();

    QList<Member> found;
    for (const QString &path : m_paths) {
        const QString absolute = QDir::cleanPath(QDir(base).absoluteFilePath(path));
        if (!QFileInfo::exists(absolute)) {
            throw VbError(vberr::FileNotFound, writeSource(),
                          QStringLiteral("File not found: \"%1\"").arg(absolute));
        }
        if (!m_includeHidden && isHidden(absolute)) {
            message(QStringLiteral("skipping hidden file: %1").arg(absolute));
            continue;
        }
        collectPath(absolute, found);
    }

    QList<Member> members;
    QHash<QString, QString> sourceOfName;
    for (Member &member : found) {
        // An archive kept inside the folder being packed must not swallow itself.
        if (!archive.isEmpty() && QFileInfo(member.source).canonicalFilePath() == archive)
            continue;
        member.name = entryName(member.source, base);
        if (member.isFolder) {
            // Without folder names there are no folder entries, and the base folder itself
            // has no name of its own.
            if (!m_keepFolderNames || member.name.isEmpty())
                continue;
            // The slash marks a folder in a zip and keeps the folder "a/" apart from a file "a" in
            // the lookup below.
            member.name += QLatin1Char('/');
        }
        // Asking for both "/d" and "/d/x.txt" finds x.txt twice from one source, and the second is
        // dropped. "/a/x.txt" and "/b/x.txt" without folder names both become "x.txt"; that raises
        // an error, as one would silently replace the other.
        const auto known = sourceOfName.constFind(member.name);
        if (known != sourceOfName.cend()) {
            if (*known == member.source)
                continue;
            throw VbError(ziperr::DuplicateEntry, writeSource(),
                          QStringLiteral("\"%1\" and \"%2\" would both be stored as \"%3\"")
                              .arg(*known, member.source, member.name));
        }
        sourceOfName.insert(member.name, member.source);
        members.append(member);
    }
    return members;
}

// Returns the names added by this run, in order; entries an update merely keeps are not among
// them.
QStringList ZipWriter::write()
{
    // Before the members are listed: a killed run's leftovers there are no
    // member of this archive.
    removeDeadLeftovers(QFileInfo(m_archivePath).absolutePath(), partialPattern(),
                        LeftoverKind::File);
    const QList<Member> members = collect();
    if (members.isEmpty()) {
        throw VbError(ziperr::NothingToArchive, writeSource(),
                      QStringLiteral("Nothing to archive in \"%1\"").arg(m_archivePath));
    }
    const QFileInfo archiveInfo(m_archivePath);
    if (!QFileInfo(archiveInfo.absolutePath()).isDir()) {
        throw VbError(vberr::PathNotFound, writeSource(),
                      QStringLiteral("Folder not found: \"%1\"").arg(archiveInfo.absolutePath()));
    }
    // A file cannot be renamed over a folder, so this is refused before any packing work.
    if (archiveInfo.isDir()) {
        throw VbError(vberr::PathFileAccess, writeSource(),
                      QStringLiteral("\"%1\" is a folder").arg(m_archivePath));
    }

    // Declared before the archive: libzip's sources and callbacks point at them until it is
    // closed or discarded.
    SourceFailure failure;
    ProgressState progress;

    // The archive is written under a hidden name of this process, made
    // owner-only before anything goes in: libzip's own temporary file takes
    // its mode, so a backup half written is never readable by others, and
    // what a killed run left is known by its process and removed by the next.
    const QString folder = archiveInfo.absolutePath();
    // Must lie in the target's own folder, because rename works only within one file system.
    const QString partial = folder + QStringLiteral("/.") + archiveInfo.fileName()
                            + QLatin1Char('.') + processTag() + QLatin1String(PartialSuffix);
    const QByteArray partialName = QFile::encodeName(partial);
    // Declared before the archive pointer and so destroyed after it: libzip lets go of the file
    // before it is unlinked.
    struct PartialRemover
    {
        const QByteArray &name;
        bool keep = false;
        ~PartialRemover()
        {
            if (!keep)
                ::unlink(name.constData());
        }
    } partialRemover{partialName};
    const mode_t newFileMode =
        makePartial(partialName, m_updateExisting ? m_archivePath : QString());

    // zip_open_from_source rather than zip_open: its error keeps the system's reason.
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t *file = zip_source_file_create(partialName.constData(), 0, -1, &openError);
    ArchivePtr archive;
    if (file) {
        // The partial is empty unless it holds a copy of the archive updated.
        const bool updating = m_updateExisting && QFileInfo::exists(m_archivePath);
        // ZIP_TRUNCATE makes libzip ignore the empty partial, which is no valid zip. On success
        // the archive owns the source; on failure it is still ours to free.
        archive.reset(
            zip_open_from_source(file, ZIP_CREATE | (updating ? 0 : ZIP_TRUNCATE), &openError));
        if (!archive)
            zip_source_free(file);
    }
    if (!archive) {
        // Built before zip_error_fini releases the codes, and names the target rather than the
        // hidden partial.
        const VbError error =
            ZipError::openFailure(zip_error_code_zip(&openError), zip_error_code_system(&openError),
                                  writeSource(), m_archivePath);
        zip_error_fini(&openError);
        throw error;
    }
    zip_error_fini(&openError);

    const QByteArray password = m_password.toUtf8();
    const zip_uint16_t method = m_password.isEmpty()                 ? ZIP_EM_NONE
                                : m_encryption == Encryption::Aes256 ? ZIP_EM_AES_256
                                                                     : ZIP_EM_TRAD_PKWARE;
    QStringList names;
    for (const Member &member : members) {
        const QByteArray name = member.name.toUtf8();
        struct stat st;
        // Follows links, so a linked file is stored with the size, mode and time of what it points
        // to.
        if (::stat(QFile::encodeName(member.source).constData(), &st) != 0) {
            const int systemError = errno;
            throw VbError(
                systemError == ENOENT ? vberr::FileNotFound : vberr::PathFileAccess, writeSource(),
                QStringLiteral("Cannot read \"%1\": %2")
                    .arg(member.source, QString::fromLocal8Bit(std::strerror(systemError))));
        }
        zip_int64_t index;
        zip_uint32_t attributes;
        if (member.isFolder) {
            // In an update the folder may already have an entry, and zip_dir_add refuses an
            // existing name, so that entry is reused.
            index = zip_name_locate(archive.get(), name.constData(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                index = zip_dir_add(archive.get(), name.constData(), ZIP_FL_ENC_UTF_8);
            // The Unix mode sits in the upper 16 bits and the DOS folder flag in the lower: mode
            // 040755 is 0x41ED and gives 0x41ED0010.
            attributes = (zip_uint32_t(S_IFDIR | (st.st_mode & 07777)) << 16) | 0x10;
        } else {
            // Ours to delete until zip_source_function succeeds; from then on ZIP_SOURCE_FREE
            // deletes it.
            auto *source = new FileSource;
            source->path = QFile::encodeName(member.source);
            source->size = zip_uint64_t(st.st_size);
            source->mtime = st.st_mtime;
            source->failure = &failure;
            zip_error_init(&source->error);
            zip_source_t *data = zip_source_function(archive.get(), fileSourceCallback, source);
            if (!data) {
                zip_error_fini(&source->error);
                delete source;
                raiseArchiveError(archive.get(), m_archivePath);
            }
            // Replaces an entry of the same name when updating. The archive takes over the source
            // only on success; after a failure, freeing it also deletes the FileSource.
            index = zip_file_add(archive.get(), name.constData(), data,
                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(data);
            attributes = zip_uint32_t(S_IFREG | (st.st_mode & 07777)) << 16;
        }
        if (index < 0)
            raiseArchiveError(archive.get(), m_archivePath);
        const zip_uint64_t at = zip_uint64_t(index);

        bool ok =
            zip_file_set_external_attributes(archive.get(), at, 0, ZIP_OPSYS_UNIX, attributes) == 0
            && zip_file_set_mtime(archive.get(), at, st.st_mtime, 0) == 0;
        // A replaced entry would otherwise keep the time field of the old one beside ours.
        zip_file_extra_field_delete_by_id(archive.get(), at, zipUnixTimeField, ZIP_EXTRA_FIELD_ALL,
                                          ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
        // The field holds a signed 32-bit time, so times before 1970 or above 2147483647 go
        // without it.
        if (ok && st.st_mtime >= 0 && st.st_mtime <= 0x7fffffff) {
            const auto t = quint32(st.st_mtime);
            // The time follows the leading 1 with its lowest byte first: 0x65A0B1C2 is stored as
            // C2 B1 A0 65.
            const zip_uint8_t field[5] = {1, zip_uint8_t(t), zip_uint8_t(t >> 8),
                                          zip_uint8_t(t >> 16), zip_uint8_t(t >> 24)};
            ok = zip_file_extra_field_set(archive.get(), at, zipUnixTimeField, ZIP_EXTRA_FIELD_NEW,
                                          field, sizeof field, ZIP_FL_LOCAL | ZIP_FL_CENTRAL)
                 == 0;
        }
        if (ok && !member.isFolder) {
            // Level -1 is passed as 0, which with deflate means libzip's default level; a level of
            // 0 has already chosen ZIP_CM_STORE.
            ok = zip_set_file_compression(archive.get(), at,
                                          m_compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                          zip_uint32_t(qMax(0, m_compressionLevel)))
                     == 0
                 && zip_file_set_encryption(archive.get(), at, method,
                                            method == ZIP_EM_NONE ? nullptr : password.constData())
                        == 0;
        }
        if (!ok)
            raiseArchiveError(archive.get(), m_archivePath);
        // The member is only registered at this point; reading it can still fail in zip_close.
        message(QStringLiteral("adding: %1").arg(member.name));
        names.append(member.name);
    }

    if (m_onProgress) {
        progress.handler = &m_onProgress;
        // The handler is called for steps of about one percent. The state is a local, so no
        // function to free it is passed.
        zip_register_progress_callback_with_state(archive.get(), 0.01, progressCallback, nullptr,
                                                  &progress);
        zip_register_cancel_callback_with_state(archive.get(), cancelCallback, nullptr, &progress);
    }
    // libzip writes a temporary file beside the archive and renames it only on success; on
    // failure it removes the temporary file and the old archive stays as it was.
    if (zip_close(archive.get()) != 0) {
        // Checked first, because an exception also sets cancel and would otherwise be reported as
        // a plain cancellation.
        if (progress.exception)
            std::rethrow_exception(progress.exception);
        if (!failure.path.isEmpty()) {
            throw ZipError::make(failure.zipCode, failure.systemError, writeSource(),
                                 QStringLiteral("Cannot read \"%1\"").arg(failure.path));
        }
        zip_error_t *error = zip_get_error(archive.get());
        if (progress.cancel || zip_error_code_zip(error) == ZIP_ER_CANCELLED) {
            throw VbError(ziperr::Cancelled, writeSource(),
                          QStringLiteral("Writing \"%1\" was cancelled; the archive was not "
                                         "changed")
                              .arg(m_archivePath));
        }
        raiseArchiveError(archive.get(), m_archivePath);
    }
    // A successful zip_close has already freed the archive; discarding it again would touch freed
    // memory.
    archive.release();

    // The finished archive has the mode the one it replaces had, else the
    // usual one of a new file (staff data: always a database's); then it
    // takes its name in one step.
    struct stat target;
    // newFileMode is needed because the partial itself was made 0600 and can no longer show the
    // usual mode.
    const mode_t mode = m_private ? mode_t(privateFileMode(folder))
                        : ::stat(QFile::encodeName(m_archivePath).constData(), &target) == 0
                            ? target.st_mode & 07777
                            : newFileMode;
    // The mode is set on the partial opened as itself, never through a link
    // put in its place.
    int systemError = 0;
    QFile finished;
    if (!openPrivateFile(finished, partial, PrivateOpen::Read, nullptr)
        || ::fchmod(finished.handle(), mode) != 0)
        systemError = errno;
    finished.close();
    // Comes after the mode is set, so the archive never appears under its final name with the
    // partial's mode. A link at the target name is replaced itself.
    if (systemError == 0
        && std::rename(partialName.constData(), QFile::encodeName(m_archivePath).constData()) != 0)
        systemError = errno;
    if (systemError != 0) {
        throw VbError(isDiskFull(systemError, QString(), 0) ? vberr::DiskFull
                                                            : vberr::PathFileAccess,
                      writeSource(),
                      QStringLiteral("Cannot write archive \"%1\": %2")
                          .arg(m_archivePath, QString::fromLocal8Bit(std::strerror(systemError))));
    }
    // The partial's name is gone after the rename, so there is nothing left to remove.
    partialRemover.keep = true;

    // Once we report success the archive must survive a power cut.
    syncToDisk(m_archivePath, O_RDONLY);
    // The new name is recorded in the folder, so syncing the file alone would not secure the
    // rename.
    syncToDisk(archiveInfo.absolutePath(), O_RDONLY | O_DIRECTORY);
    return names;
}

} // namespace qelm
