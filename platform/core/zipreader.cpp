/*
 * Lists a zip archive through libzip and reads, tests or extracts its entries. The constructor
 * opens the archive and copies its directory into m_entries, whose positions are libzip's entry
 * indexes; everything later works from that list. Reading an entry goes through readData(), which
 * inflates it in chunks, enforces the size limits, reports progress and asks again for a password
 * when the data proves one wrong. Extraction checks names, declared sizes and free space for the
 * whole selection before the first entry is written, then writes each file under a temporary name
 * and renames it into place. Password and overwrite answers are remembered between entries, and
 * each public read resets the refusals.
 */
#include "zipreader.h"

#include "settings.h"
#include "wholefile.h"
#include "appfolder.h"
#include "ziperror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>

#include <zip.h>

#include <limits>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace qelm {

namespace {

// Progress is reported and cancelling is possible once per chunk, so a larger value makes both
// coarser. It is also the room writeFile() assumes a failed write needed.
constexpr qint64 chunkSize = 64 * 1024;

// Closes the entry on every way out of readData(), including an exception thrown by the sink.
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

bool isInside(const QString &path, const QString &folder)
{
    // The separator is part of the comparison, so "/data/out2" does not count as inside
    // "/data/out". Only texts are compared: both paths must have their links and ".." resolved
    // beforehand.
    return path == folder
           || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder
                                                                : folder + QLatin1Char('/'));
}

QString joinEntryPath(const QString &folder, const QString &name)
{
    // A folder that is the root "/" already ends with the separator and gets no second one.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The parts of a stored name to extract it under, or an empty list and the reason when it
// must not be extracted. Backslashes count as separators: archives made on Windows may use
// them, and "..\x" must not slip through as a harmless file name.
QStringList safeParts(const ZipEntry &entry, QString *why)
{
    const QString &name = entry.name;
    // The entry's data would be the link's target, not contents, so such an entry is refused
    // whatever its name is.
    if (entry.isSymLink) {
        *why = QStringLiteral("symbolic link");
        return {};
    }
    // A letter and a colon at the start are a Windows drive, so "C:\x" and "C:x" are both refused.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())) {
        *why = QStringLiteral("absolute path");
        return {};
    }
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    // Empty parts are dropped, so "a//b/" gives "a" and "b", and a folder's closing slash leaves
    // no trace.
    for (const QString &part : name.split(separators, Qt::SkipEmptyParts)) {
        // Any ".." is refused, even in "a/../b", which would end up inside the folder after all.
        if (part == QLatin1String("..")) {
            *why = QStringLiteral("leads out of the folder with \"..\"");
            return {};
        }
        if (part != QLatin1String("."))
            parts.append(part);
    }
    // Names such as "" or "./" have nothing left to write to. An empty list is the caller's sign
    // of a refusal, so the reason must be set here too.
    if (parts.isEmpty())
        *why = QStringLiteral("empty name");
    return parts;
}

// Modification time from the Unix time field, which Info-ZIP and ZipWriter write in UTC to
// the second; other archives only have the DOS time of the entry header.
QDateTime unixTime(zip_t *archive, zip_uint64_t index)
{
    zip_uint16_t length = 0;
    const zip_uint8_t *field = zip_file_extra_field_get_by_id(archive, index, zipUnixTimeField, 0,
                                                              &length, ZIP_FL_CENTRAL);
    // The field is a flag byte followed by four bytes of time; bit 0 of the flags says that the
    // modification time is present. An invalid QDateTime makes the constructor fall back on the
    // header's time.
    if (!field || length < 5 || !(field[0] & 1))
        return QDateTime();
    // The bytes are little-endian: 80 51 01 00 is 0x00015180, 86400 seconds, or 2 January 1970 in
    // UTC. Each byte is widened before its shift so the top one cannot overflow an int, and the
    // signed result allows times before 1970.
    const qint32 seconds = qint32(quint32(field[1]) | quint32(field[2]) << 8
                                  | quint32(field[3]) << 16 | quint32(field[4]) << 24);
    return QDateTime::fromSecsSinceEpoch(seconds);
}

} // namespace

qint64 ZipReader::settingCap(const QString &key, qint64 defaultMegabytes)
{
    const qint64 megabytes =
        GetSettingWhole(QStringLiteral("Qelm"), QStringLiteral("Archives"), key, defaultMegabytes,
                        1, 0, QStringLiteral("megabytes"), QStringLiteral("ZipReader::extract"),
                        QStringLiteral("so nothing was extracted"));
    // Limited to 2^40 megabytes before the multiplication: that makes 2^60 bytes, which still fits
    // a qint64, where a larger setting could overflow.
    return qMin(megabytes, qint64(1) << 40) * 1024 * 1024;
}

qint64 ZipReader::archiveSizeCap()
{
    return settingCap(QStringLiteral("MaxArchiveMegabytes"), 512);
}

qint64 ZipReader::memberSizeCap()
{
    return settingCap(QStringLiteral("MaxMemberMegabytes"), 256);
}

qint64 ZipReader::maxExtractSize() const
{
    // A limit set on this reader wins; zero or less means the setting, which is looked up anew at
    // each call.
    return m_maxExtractSize > 0 ? m_maxExtractSize : memberSizeCap();
}

ZipReader::ZipReader(QString archivePath) : m_archivePath(std::move(archivePath))
{
    const QString source = QStringLiteral("ZipReader::open");
    const QFileInfo info(m_archivePath);
    // Caught before libzip sees the file, so the message can say that it is empty. A missing path
    // passes this test and the next one and is reported by openFailure().
    if (info.exists() && info.isFile() && info.size() == 0) {
        throw VbError(
            ziperr::NotZipArchive, source,
            QStringLiteral("Cannot open archive \"%1\": the file is empty").arg(m_archivePath));
    }
    if (info.isDir()) {
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("\"%1\" is a folder, not an archive").arg(m_archivePath));
    }

    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 take the whole file, up to its end.
    zip_source_t *file =
        zip_source_file_create(QFile::encodeName(m_archivePath).constData(), 0, -1, &error);
    if (file) {
        // A successful open hands the source over to the archive; after a failed one it still
        // belongs to this code and must be freed.
        m_archive = zip_open_from_source(file, ZIP_RDONLY, &error);
        if (!m_archive)
            zip_source_free(file);
    }
    if (!m_archive) {
        // Built before zip_error_fini(), because both codes are read from the structure.
        const VbError failure = ZipError::openFailure(
            zip_error_code_zip(&error), zip_error_code_system(&error), source, m_archivePath);
        zip_error_fini(&error);
        throw failure;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    m_entries.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // libzip guesses the encoding of the stored name and hands it over as UTF-8, which is why
        // it is read with fromUtf8() below.
        if (zip_stat_index(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
            // The error lives inside the archive, so it is turned into a VbError before the
            // archive is discarded. The discard has to happen here: a constructor that throws
            // never reaches the destructor.
            zip_error_t *failure = zip_get_error(m_archive);
            const VbError raised = ZipError::make(
                zip_error_code_zip(failure), zip_error_code_system(failure), source,
                QStringLiteral("Cannot read the directory of \"%1\"").arg(m_archivePath));
            zip_discard(m_archive);
            throw raised;
        }
        ZipEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.size = qint64(st.size);
        entry.compressedSize = qint64(st.comp_size);
        entry.crc = st.crc;
        entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
        entry.isEncrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_archive, zip_uint64_t(i), 0, &system, &attributes)
                == 0
            && system == ZIP_OPSYS_UNIX) {
            // For entries made on Unix the upper 16 bits are the file mode: 0xA1FF0000 shifts down
            // to octal 120777, whose type bits 120000 mean a symbolic link. Attributes from other
            // systems are not read this way.
            entry.isSymLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
            entry.isFolder = entry.isFolder || ((attributes >> 16) & S_IFMT) == S_IFDIR;
        }
        entry.modified = unixTime(m_archive, zip_uint64_t(i));
        // Without a Unix time field the entry keeps the time libzip derives from the DOS fields of
        // the header.
        if (!entry.modified.isValid())
            entry.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        m_entries.append(entry);
    }
}

ZipReader::~ZipReader()
{
    // The archive was opened read-only, so it is dropped without any attempt to write it back. The
    // pointer cannot be null here, as the constructor throws when opening fails.
    zip_discard(m_archive);
}

QString ZipReader::comment() const
{
    int length = 0;
    const char *text = zip_get_archive_comment(m_archive, &length, ZIP_FL_ENC_GUESS);
    return text ? QString::fromUtf8(text, length) : QString();
}

void ZipReader::message(const QString &text) const
{
    if (m_onMessage)
        m_onMessage(text);
}

int ZipReader::indexOf(const QString &name, const QString &source) const
{
    // The match is exact, including case and a folder's closing slash. If the archive holds a name
    // twice, the first entry is found.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).name == name)
            return i;
    }
    throw VbError(ziperr::EntryNotFound, source,
                  QStringLiteral("\"%1\" holds no entry \"%2\"").arg(m_archivePath, name));
}

zip_file_t *ZipReader::openEntry(int index, const QString &source)
{
    const ZipEntry &entry = m_entries.at(index);
    // Each turn is one attempt with the current password; the loop ends with an open entry or an
    // exception.
    for (;;) {
        zip_file_t *file;
        if (entry.isEncrypted) {
            // Kept in a variable so that the pointer given to libzip stays valid during the call.
            // An empty password is passed as null, which libzip answers with ZIP_ER_NOPASSWD, and
            // that leads to the question below.
            const QByteArray password = m_password.toUtf8();
            file = zip_fopen_index_encrypted(m_archive, zip_uint64_t(index), 0,
                                             m_password.isEmpty() ? nullptr : password.constData());
        } else {
            file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
        }
        if (file)
            return file;
        zip_error_t *error = zip_get_error(m_archive);
        // Both codes are taken out before the error is cleared for the next attempt.
        const int code = zip_error_code_zip(error);
        const int systemError = zip_error_code_system(error);
        zip_error_clear(m_archive);
        if ((code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) && m_onPassword
            && !m_passwordGivenUp) {
            // A given password stays in m_password, so entries that share it are opened without
            // another question. An empty answer gives up: the error goes to the caller, and no
            // question follows until readEntry(), test() or extract() resets the flag.
            const QString answer = m_onPassword(entry.name);
            if (!answer.isEmpty()) {
                m_password = answer;
                continue;
            }
            m_passwordGivenUp = true;
        }
        throw ZipError::make(code, systemError, source,
                             QStringLiteral("Cannot read \"%1\"").arg(entry.name));
    }
}

void ZipReader::readData(int index, const Sink &sink, const Restart &restart, Progress *progress,
                         qint64 limit, const QString &source)
{
    const ZipEntry &entry = m_entries.at(index);
    // Remembered so that a second attempt at this entry can set the count back.
    const qint64 doneBefore = progress ? progress->done : 0;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (;;) {
        // Belongs to this turn of the loop, so the entry is closed before it is opened again with
        // another password.
        EntryPtr file(openEntry(index, source));
        zip_int64_t n;
        qint64 inflated = 0;
        // zip_fread() gives the number of bytes, 0 at the end and a negative value for an error;
        // the tests after the loop rely on that difference.
        while ((n = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
            // What comes out counts, not what the header declares.
            inflated += n;
            // Checked before the sink gets the chunk, so surplus bytes are never stored. If 100000
            // bytes are declared, the first chunk of 65536 passes, and a second full one would
            // make 131072 and raise the error.
            if (inflated > entry.size) {
                throw VbError(ziperr::ArchiveDamaged, source,
                              QStringLiteral("\"%1\" in \"%2\" holds more than the %3 bytes "
                                             "it declares; the archive is damaged")
                                  .arg(entry.name, m_archivePath)
                                  .arg(entry.size));
            }
            // The caller's own limit, which applies on top of the declared size: readEntry()
            // passes its maximum, extraction the member cap, and test() a value no entry reaches.
            if (inflated > limit) {
                throw VbError(ziperr::EntryTooLarge, source,
                              QStringLiteral("\"%1\" in \"%2\" is larger than %3 bytes")
                                  .arg(entry.name, m_archivePath)
                                  .arg(limit));
            }
            sink(buffer.constData(), n);
            if (progress) {
                progress->done += n;
                // A total of zero would divide by zero, so no progress is reported then. With
                // 65536 of 262144 bytes done the handler gets 0.25; when it returns false, the
                // exception leaves the cleaning up to the caller.
                if (m_onProgress && progress->total > 0
                    && !m_onProgress(double(progress->done) / double(progress->total))) {
                    throw VbError(
                        ziperr::Cancelled, source,
                        QStringLiteral("Reading \"%1\" was cancelled").arg(m_archivePath));
                }
            }
        }
        // libzip compares the checksum when it reaches the end of the data, so a mismatch arrives
        // as a negative count and 0 means a complete entry.
        if (n == 0)
            return;
        zip_error_t *error = zip_file_get_error(file.get());
        const int code = zip_error_code_zip(error);
        // Only damage in the data of an encrypted entry can come from a wrong password; anything
        // else is reported as it is.
        if (!entry.isEncrypted
            || (code != ZIP_ER_CRC && code != ZIP_ER_COMPRESSED_DATA && code != ZIP_ER_ZLIB)) {
            throw ZipError::make(
                code, zip_error_code_system(error), source,
                QStringLiteral("Cannot read \"%1\" from \"%2\"").arg(entry.name, m_archivePath));
        }
        // A wrong password passes the quick check of the encryption header now and then
        // (1 in 256 for traditional encryption) and only the data shows it; ask again.
        if (!m_onPassword || m_passwordGivenUp) {
            throw VbError(ziperr::WrongPassword, source,
                          QStringLiteral("Cannot read \"%1\": wrong password, or the entry is "
                                         "damaged")
                              .arg(entry.name));
        }
        // An entry that really is damaged looks the same as one with a wrong password, so the
        // question comes back after each attempt until the answer is empty.
        const QString answer = m_onPassword(entry.name);
        if (answer.isEmpty()) {
            m_passwordGivenUp = true;
            throw VbError(ziperr::WrongPassword, source,
                          QStringLiteral("Cannot read \"%1\": wrong password, or the entry is "
                                         "damaged")
                              .arg(entry.name));
        }
        m_password = answer;
        // What the sink received so far was decrypted with the wrong password and has to go. The
        // progress count returns to its value before this entry, or the same bytes would count
        // twice and the fraction could pass 1.
        restart();
        if (progress)
            progress->done = doneBefore;
    }
}

QByteArray ZipReader::readEntry(const QString &name, qint64 maxSize)
{
    const QString source = QStringLiteral("ZipReader::readEntry");
    m_passwordGivenUp = false;
    const int index = indexOf(name, source);
    const ZipEntry &entry = m_entries.at(index);
    if (entry.isFolder)
        return QByteArray();
    // The declared size refuses a large entry before anything is read; readData() gets the same
    // maximum for the bytes that really come out.
    if (entry.size > maxSize) {
        throw VbError(ziperr::EntryTooLarge, source,
                      QStringLiteral("\"%1\" is too large to be read into memory (%2 bytes)")
                          .arg(name)
                          .arg(entry.size));
    }
    QByteArray data;
    // The declared size is only a hint: a damaged header must not reserve much.
    data.reserve(qMin(entry.size, chunkSize * 16));
    // The second function empties the array when another password is tried, so no bytes of the
    // failed attempt remain in front.
    readData(
        index, [&data](const char *bytes, qint64 size) { data.append(bytes, size); },
        [&data] { data.clear(); }, nullptr, maxSize, source);
    return data;
}

void ZipReader::test()
{
    const QString source = QStringLiteral("ZipReader::test");
    m_passwordGivenUp = false;
    Progress progress;
    // The total is summed up first because every progress fraction is divided by it.
    for (const ZipEntry &entry : std::as_const(m_entries))
        progress.total += entry.isFolder ? 0 : entry.size;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).isFolder)
            continue;
        // The bytes are thrown away: reading an entry to its end is what makes libzip check it.
        // The first bad entry raises its error, so those after it are not tested.
        readData(
            i, [](const char *, qint64) {}, [] {}, &progress, std::numeric_limits<qint64>::max(),
            source);
        message(QStringLiteral("testing: %1 OK").arg(m_entries.at(i).name));
    }
}

QString ZipReader::makeFolders(const QString &root, const QStringList &parts, const QString &entry)
{
    const QString source = QStringLiteral("ZipReader::extract");
    // The root must be a canonical path, since link targets are compared with it as text. With no
    // parts the root itself is returned.
    QString current = root;
    for (const QString &part : parts) {
        const QString next = joinEntryPath(current, part);
        const QFileInfo info(next);
        // Links are looked at before exists(), which follows them and would take a dangling link
        // for a free name.
        if (info.isSymLink()) {
            // The user's own link is followed only while it stays inside the target folder.
            const QString target = info.canonicalFilePath();
            // The canonical path is empty when the link leads nowhere, and that is refused like a
            // target outside.
            if (target.isEmpty() || !isInside(target, root)) {
                throw VbError(ziperr::UnsafeEntry, source,
                              QStringLiteral("Refused to extract \"%1\": \"%2\" is a symbolic "
                                             "link leading outside \"%3\"")
                                  .arg(entry, next, root));
            }
            if (!QFileInfo(target).isDir()) {
                throw VbError(vberr::PathFileAccess, source,
                              QStringLiteral("Cannot extract \"%1\": \"%2\" is not a folder")
                                  .arg(entry, next));
            }
            // Goes on from the real folder, so the following parts are joined to a path without
            // links. If "in" under "/srv/out" leads to "/srv/out/real", the next part is looked up
            // in "/srv/out/real".
            current = target;
            continue;
        }
        if (info.exists()) {
            if (!info.isDir()) {
                throw VbError(vberr::PathFileAccess, source,
                              QStringLiteral("Cannot extract \"%1\": \"%2\" is a file, not a "
                                             "folder")
                                  .arg(entry, next));
            }
        } else if (!QDir().mkdir(next)) {
            throw VbError(vberr::PathFileAccess, source,
                          QStringLiteral("Cannot create folder \"%1\"").arg(next));
        }
        current = next;
    }
    return current;
}

bool ZipReader::decideOverwrite(const QString &path)
{
    switch (m_overwrite) {
    case Overwrite::Always:
        return true;
    case Overwrite::Never:
        return false;
    case Overwrite::Ask:
        break;
    }
    // An earlier All or None settles the remaining files; extract() clears it, so it holds for one
    // call.
    if (m_overwriteRest)
        return *m_overwriteRest;
    // With nobody to ask, the existing file is kept.
    if (!m_onOverwrite)
        return false;
    switch (m_onOverwrite(path)) {
    case OverwriteAnswer::Yes:
        return true;
    case OverwriteAnswer::No:
        return false;
    case OverwriteAnswer::All:
        m_overwriteRest = true;
        return true;
    case OverwriteAnswer::None:
        m_overwriteRest = false;
        return false;
    }
    return false;
}

void ZipReader::writeFile(int index, const QString &path, Progress *progress)
{
    const QString source = QStringLiteral("ZipReader::extract");
    const ZipEntry &entry = m_entries.at(index);
    const QFileInfo existing(path);
    const QString folder = existing.absolutePath();

    // Owner-only while it is written, named after this process so that what
    // a killed run left is known and removed by the next extraction there.
    if (!m_sweptFolders.contains(folder)) {
        m_sweptFolders.insert(folder);
        static const QRegularExpression leftover(QStringLiteral("\\.qelm-unzip-")
                                                 + processTagPattern()
                                                 + QStringLiteral("-[0-9a-f]{8}\\.part"));
        removeDeadLeftovers(folder, leftover, LeftoverKind::File);
    }
    QFile out;
    for (int attempt = 0; attempt < 8 && !out.isOpen(); ++attempt) {
        out.setFileName(joinEntryPath(
            folder, QStringLiteral(".qelm-unzip-%1-%2.part")
                        .arg(processTag())
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        // NewOnly fails when the name is taken instead of opening what is there, and the next turn
        // tries another random name, up to eight times.
        out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    // Made with the usual mode to learn it (what the umask leaves of 0666),
    // then owner-only while still empty.
    struct stat made
    {
    };
    if (out.isOpen() && (::fstat(out.handle(), &made) != 0 || ::fchmod(out.handle(), 0600) != 0)) {
        out.remove();
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Cannot create a file in \"%1\": %2")
                          .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!out.isOpen()) {
        throw VbError(
            vberr::PathFileAccess, source,
            QStringLiteral("Cannot create a file in \"%1\": %2").arg(folder, out.errorString()));
    }
    // Until the rename the old file stays as it was; a failed entry leaves no part behind.
    struct PartRemover
    {
        // The remover is declared after the file and so destroyed before it, which keeps this
        // pointer valid during an exception.
        QFile *file;
        bool keep = false;
        ~PartRemover()
        {
            if (!keep)
                file->remove();
        }
    } remover{&out};

    const auto writeError = [&](const QString &what) {
        // The number is worked out first, because the test for a full disk reads errno and later
        // calls could change it.
        const int number = writeFailureNumber(out, folder, chunkSize);
        return VbError(
            number, source,
            QStringLiteral("%1%2 \"%3\": %4")
                .arg(number == vberr::DiskFull ? QStringLiteral("Disk full: ") : QString(), what,
                     path, out.errorString()));
    };
    readData(
        index,
        [&](const char *data, qint64 size) {
            // A short write counts as a failure as well, since the file would lack bytes.
            if (out.write(data, size) != size)
                throw writeError(QStringLiteral("Cannot write"));
        },
        [&] {
            // Both steps are needed before a second attempt: the seek makes writing start at the
            // front again, and the resize removes the bytes of the first one.
            if (!out.seek(0) || !out.resize(0))
                throw writeError(QStringLiteral("Cannot write"));
        },
        progress, maxExtractSize(), source);
    // Buffered bytes have to reach the file before its time is set below, as a later write would
    // change the modification time again.
    if (!out.flush())
        throw writeError(QStringLiteral("Cannot write"));
    // A replaced regular file passes its rights on to the new one. A new file, or one taking the
    // place of a link, gets the mode noted at its creation; the mask drops the file type, so
    // 0100644 becomes 0644.
    if (existing.isFile() && !existing.isSymLink())
        out.setPermissions(existing.permissions());
    else
        ::fchmod(out.handle(), made.st_mode & 07777);
    if (entry.modified.isValid())
        out.setFileTime(entry.modified, QFileDevice::FileModificationTime);
    out.close();
    // Closing can still report an error, so the old file is replaced only after this check.
    if (out.error() != QFileDevice::NoError)
        throw writeError(QStringLiteral("Cannot write"));
    // rename() replaces a symbolic link itself, never the file it points to.
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0) {
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Cannot replace \"%1\": %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Set only after the rename, so every exception before it removes the temporary file.
    remover.keep = true;
}

QStringList ZipReader::extract(const QString &folder, const QStringList &names)
{
    const QString source = QStringLiteral("ZipReader::extract");
    m_passwordGivenUp = false;
    m_overwriteRest.reset();

    QList<int> chosen;
    // No names means every entry in archive order. Otherwise the caller's order is kept, and an
    // unknown name raises an error before anything is written.
    if (names.isEmpty()) {
        for (int i = 0; i < m_entries.size(); ++i)
            chosen.append(i);
    } else {
        for (const QString &name : names)
            chosen.append(indexOf(name, source));
    }

    // Runs parallel to chosen: position n in both lists is the same entry, so a refused one still
    // adds its empty list.
    QList<QStringList> partsOf;
    QStringList refused;
    for (int index : std::as_const(chosen)) {
        QString why;
        partsOf.append(safeParts(m_entries.at(index), &why));
        if (partsOf.last().isEmpty()) {
            const QString text = QStringLiteral("%1 (%2)").arg(m_entries.at(index).name, why);
            message(QStringLiteral("refused: %1").arg(text));
            refused.append(text);
        }
    }
    // Thrown only after all chosen entries have been looked at, so the message names every refused
    // one and not just the first.
    if (!refused.isEmpty()) {
        throw VbError(ziperr::UnsafeEntry, source,
                      QStringLiteral("Nothing was extracted from \"%1\": it holds entries that "
                                     "would be written outside \"%2\": %3")
                          .arg(m_archivePath, folder, refused.join(QStringLiteral(", "))));
    }

    if (!QDir().mkpath(folder)) {
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Cannot create folder \"%1\"").arg(folder));
    }
    // Resolved only after mkpath(), because a folder that does not exist has no canonical path.
    // makeFolders() needs this form to tell whether a link leads outside.
    const QString root = QFileInfo(folder).canonicalFilePath();

    Progress progress;
    const qint64 cap = maxExtractSize();
    for (int index : std::as_const(chosen)) {
        const ZipEntry &entry = m_entries.at(index);
        if (entry.isFolder)
            continue;
        // The size is rounded up and the cap down in the message: one byte over 256 MB reads as
        // 257 MB against 256, where plain division would show 256 twice.
        if (entry.size > cap) {
            throw VbError(ziperr::EntryTooLarge, source,
                          QStringLiteral("Nothing was extracted from \"%1\": its member \"%2\" "
                                         "holds %3 MB, more than the %4 MB an extracted member "
                                         "may hold")
                              .arg(m_archivePath, entry.name)
                              .arg((entry.size + 1024 * 1024 - 1) / (1024 * 1024))
                              .arg(cap / (1024 * 1024)));
        }
        progress.total += entry.size;
    }
    // The sum runs over all extract() calls of this reader, and a limit of zero or less switches
    // the test off. With 300 MB already counted, another 250 MB under a limit of 512 MB makes 550
    // and is refused.
    if (m_maxTotalSize > 0 && m_extractedTotal + progress.total > m_maxTotalSize) {
        throw VbError(
            ziperr::EntryTooLarge, source,
            QStringLiteral("Nothing more was extracted from \"%1\": its members would "
                           "take %2 MB, more than the %3 MB an archive may unpack")
                .arg(m_archivePath)
                .arg((m_extractedTotal + progress.total + 1024 * 1024 - 1) / (1024 * 1024))
                .arg(m_maxTotalSize / (1024 * 1024)));
    }
    // The declared sizes bound what is written, as the reads stop where an entry passes its own.
    const QStorageInfo disk(root);
    // A negative value means that the free space is unknown; extraction then goes ahead, and a
    // full disk shows up when writing.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && progress.total > disk.bytesAvailable()) {
        throw VbError(vberr::DiskFull, source,
                      QStringLiteral("Disk full: \"%1\" needs %2 MB and \"%3\" has %4 MB free; "
                                     "nothing was extracted")
                          .arg(m_archivePath)
                          .arg((progress.total + 1024 * 1024 - 1) / (1024 * 1024))
                          .arg(folder)
                          .arg(disk.bytesAvailable() / (1024 * 1024)));
    }

    // Counted as declared: the reads stop any entry that passes its size.
    m_extractedTotal += progress.total;
    QStringList written;
    for (int n = 0; n < chosen.size(); ++n) {
        const ZipEntry &entry = m_entries.at(chosen.at(n));
        QStringList parts = partsOf.at(n);
        // Without folder names "a/b/c.txt" becomes "c.txt" directly in the target folder. Entries
        // of the same name from different folders then meet there, and the later one goes through
        // the selection and overwrite rules below.
        if (!m_keepFolderNames) {
            if (entry.isFolder)
                continue;
            parts = QStringList{parts.last()};
        }
        if (m_spacesToUnderscores) {
            for (QString &part : parts)
                part.replace(QLatin1Char(' '), QLatin1Char('_'));
        }
        if (entry.isFolder) {
            makeFolders(root, parts, entry.name);
            message(QStringLiteral("creating: %1").arg(entry.name));
            continue;
        }
        // The file name has to be taken off before makeFolders() runs, or it would be created as a
        // folder.
        const QString fileName = parts.takeLast();
        const QString path = joinEntryPath(makeFolders(root, parts, entry.name), fileName);
        const QFileInfo info(path);
        // exists() follows a link and is false for a dangling one, so links are asked for
        // separately.
        const bool exists = info.exists() || info.isSymLink();
        // A link to a folder is let through, because the rename in writeFile() replaces the link
        // and leaves the folder alone.
        if (exists && info.isDir() && !info.isSymLink()) {
            throw VbError(
                vberr::PathFileAccess, source,
                QStringLiteral("Cannot extract \"%1\": \"%2\" is a folder").arg(entry.name, path));
        }
        QString skip;
        // The order matters: the overwrite question comes last, so it is asked only for files that
        // would really be replaced. Times are compared in whole seconds and equal ones count as
        // not older, so an entry of 10:00:00 does not replace a file of 10:00:00.7.
        if (!exists && m_selection == Selection::Freshen) {
            skip = QStringLiteral("no file to freshen");
        } else if (exists && m_selection != Selection::All
                   && entry.modified.toSecsSinceEpoch() <= info.lastModified().toSecsSinceEpoch()) {
            skip = QStringLiteral("the file is not older");
        } else if (exists && !decideOverwrite(path)) {
            skip = QStringLiteral("kept the existing file");
        }
        if (!skip.isEmpty()) {
            // The total includes skipped entries, so they count as done to let the fraction reach
            // 1.
            progress.done += entry.size;
            message(QStringLiteral("skipping: %1 (%2)").arg(entry.name, skip));
            continue;
        }
        writeFile(chosen.at(n), path, &progress);
        message(QStringLiteral("extracting: %1").arg(entry.name));
        // Added only once the file is in place. An exception at a later entry leaves the files
        // written so far on disk, but the caller gets no list of them.
        written.append(path);
    }
    return written;
}

} // namespace qelm
