#include "unstoredledger.h"

#include "syncfilereader.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

// Where the digits of a record's line start.
constexpr int lineField = 51;
constexpr int lineDigits = 12;
// Entries named one by one in the notes; past these, counted.
constexpr int namedNotes = 20;
// A list longer than this is not the door's (a million files' records).
constexpr qint64 listBytesRead = qint64(UnstoredLedger::recordSize) * 1000000;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The names SyncFileWriter gives the door's files.
bool isDoorFileName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{8}-[0-9]{1,10}\\.sync$"));
    return form.match(name).hasMatch();
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// One line of a list, as read.
struct ListLine
{
    enum class Kind { Record, Whole, Tail } kind = Kind::Whole;
    QString name;
    qint64 number = 0; // Record: the settled line; Tail: the swipes at the end
};

bool listDigitsOnly(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Cuts a line of the list; false when it is no entry.
bool cutLine(const QString &text, ListLine &line)
{
    if (text.size() == lineField + lineDigits
        && listDigitsOnly(QStringView(text).sliced(lineField, lineDigits))) {
        line.kind = ListLine::Kind::Record;
        line.name = text.left(lineField).trimmed();
        line.number = text.mid(lineField).toLongLong();
        return !line.name.isEmpty();
    }
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        if (!listDigitsOnly(QStringView(text).sliced(comma + 1)) || comma == 0)
            return false;
        bool ok = false;
        line.kind = ListLine::Kind::Tail;
        line.name = text.left(comma).trimmed();
        line.number = text.mid(comma + 1).toLongLong(&ok);
        return ok;
    }
    line.kind = ListLine::Kind::Whole;
    line.name = text.trimmed();
    return !line.name.isEmpty();
}

class Notes
{
public:
    explicit Notes(QStringList &notes, const QString &list) : m_notes(notes), m_list(list) {}
    void add(const QString &text)
    {
        if (m_named < namedNotes) {
            ++m_named;
            m_notes << text;
        } else {
            ++m_beyond;
        }
    }
    void finish()
    {
        if (m_beyond > 0)
            m_notes << QStringLiteral("%1 more entries of %2 are dropped as well (missing "
                                      "files, links, or lines that are not the door's).")
                           .arg(m_beyond)
                           .arg(m_list);
        m_beyond = 0;
    }

private:
    QStringList &m_notes;
    QString m_list;
    int m_named = 0;
    qint64 m_beyond = 0;
};

} // namespace

UnstoredLedger::UnstoredLedger(const QString &folder) : m_folder(QDir(folder).absolutePath())
{
    m_folderFd =
        ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

UnstoredLedger::~UnstoredLedger()
{
    closeFd(m_listFd);
    closeFd(m_lockFd);
    closeFd(m_folderFd);
}

QString UnstoredLedger::listPath() const
{
    return QDir::toNativeSeparators(joinPath(m_folder, fileName()));
}

QString UnstoredLedger::readPath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

QByteArray UnstoredLedger::record(const QString &name, qint64 settledLine)
{
    return name.toUtf8().leftJustified(lineField, ' ', true)
           + QByteArray::number(settledLine).rightJustified(lineDigits, '0', true) + '\n';
}

bool UnstoredLedger::claim(QString *why)
{
    QMutexLocker lock(&m_mutex);
    if (m_lockFd >= 0)
        return true;
    const QString shown = QDir::toNativeSeparators(joinPath(m_folder, lockName()));
    const auto refuse = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (m_folderFd < 0)
        return refuse(QStringLiteral("The folder of the swipe sync files %1 cannot be opened.")
                          .arg(QDir::toNativeSeparators(m_folder)));
    const QByteArray name = QFile::encodeName(lockName());
    const mode_t mode = mode_t(privateFileMode(m_folder));
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Opened as a file of the folder's own: a hard link in its place is
        // refused, never emptied or written through.
        QString refusal;
        const int fd = openPrivateAt(m_folderFd, lockName(), PrivateOpen::ReadWrite, &refusal);
        if (fd < 0 && errno == ELOOP) {
            // A link in the lock's place goes as a link; what it leads to
            // is never opened.
            ::unlinkat(m_folderFd, name.constData(), 0);
            continue;
        }
        if (fd < 0)
            return refuse(QStringLiteral("The door's lock %1 cannot be made: %2.")
                              .arg(shownText(shown), refusal));
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return refuse(
                QStringLiteral("The door's lock %1 is not a file; remove it.").arg(shown));
        }
        if (opened.st_uid == ::geteuid() && (opened.st_mode & 07777) != mode)
            ::fchmod(fd, mode);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            QByteArray holder(200, '\0');
            const ssize_t got = ::pread(fd, holder.data(), holder.size(), 0);
            ::close(fd);
            if (error != EWOULDBLOCK)
                return refuse(QStringLiteral("The door's lock %1 cannot be taken: %2.")
                                  .arg(shown, systemError(error)));
            const QStringList parts = QString::fromUtf8(holder.left(std::max<ssize_t>(got, 0)))
                                          .trimmed()
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString process =
                parts.size() >= 2 ? QStringLiteral("process %1 on %2").arg(parts.at(0), parts.at(1))
                                  : QStringLiteral("another process");
            return refuse(
                QStringLiteral("Another Glimmet is running on the folder %1 (%2): it reads the "
                               "cards and keeps the list of the swipes not yet stored there.")
                    .arg(QDir::toNativeSeparators(m_folder), process));
        }
        // The name may have been given to another file between the open and
        // the lock: a lock on a file of no name keeps no other door out.
        struct stat named
        {
        };
        if (::fstatat(m_folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
            ::close(fd);
            continue;
        }
        // Whom a door that finds the lock taken names.
        const QByteArray holder =
            QByteArray::number(qint64(::getpid())) + ' ' + machineTag().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
        m_lockFd = fd;
        return true;
    }
    return refuse(
        QStringLiteral("The door's lock %1 cannot be taken: it keeps changing.").arg(shown));
}

int UnstoredLedger::openListed(const QString &name, QString *why) const
{
    const auto refuse = [&](const QString &text) {
        if (why)
            *why = text;
        return -1;
    };
    if (name.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("is outside the folder"));
    if (!isDoorFileName(name))
        return refuse(QStringLiteral("is not a sync file the door makes"));
    if (m_folderFd < 0)
        return refuse(QStringLiteral("cannot be read: its folder cannot be opened"));
    const int fd = ::openat(m_folderFd, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return refuse(QStringLiteral("is missing"));
        if (error == ELOOP)
            return refuse(QStringLiteral("is a symbolic link"));
        return refuse(QStringLiteral("cannot be read: %1").arg(systemError(error)));
    }
    struct stat info
    {
    };
    QString fault;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        fault = QStringLiteral("is not a regular file");
    } else if (info.st_nlink != 1) {
        fault = QStringLiteral("has another name as well (a hard link)");
    } else {
        // Nothing of a file that is not a sync file is read further, so no
        // line of it reaches a message or a log.
        const QByteArray mark = SyncFileReader::fileMark().toLatin1();
        QByteArray start(mark.size() + 1, '\0');
        const ssize_t got = ::pread(fd, start.data(), size_t(start.size()), 0);
        if (got != start.size() || !start.startsWith(mark)
            || (start.back() != '\r' && start.back() != '\n'))
            fault = QStringLiteral("is not a sync file");
    }
    if (!fault.isEmpty()) {
        ::close(fd);
        return refuse(fault);
    }
    return fd;
}

bool UnstoredLedger::openList(QStringList *notes)
{
    if (m_folderFd < 0)
        return false;
    const QByteArray name = QFile::encodeName(fileName());
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd =
            ::openat(m_folderFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::openat(m_folderFd, name.constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          mode_t(privateFileMode(m_folder)));
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd >= 0) {
                ::fchmod(fd, mode_t(privateFileMode(m_folder)));
                // Its name on the disk too, before a swipe relies on it.
                ::fsync(m_folderFd);
            }
        }
        struct stat info
        {
        };
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
            m_listFd = fd;
            return true;
        }
        if (fd < 0 && errno != ELOOP && errno != ENXIO && errno != EISDIR)
            return false;
        closeFd(fd);
        // A link, or anything but a file of its own, in the list's place: it
        // is replaced, and nothing it leads to is read or written.
        if (notes)
            *notes << QStringLiteral("%1 was not a file of the door's own (a symbolic link, a "
                                     "hard link or no file): the door's list takes its place, "
                                     "and nothing it led to was read or written.")
                          .arg(listPath());
        replacePrivateFile(joinPath(m_folder, fileName()), QByteArray(),
                           QStringLiteral("UnstoredLedger::add"));
    }
    return false;
}

void UnstoredLedger::add(const QString &name, qint64 settledLine, QStringList *notes)
{
    QMutexLocker lock(&m_mutex);
    const auto failed = [&](const QString &why) {
        return VbError(vberr::PathFileAccess, QStringLiteral("UnstoredLedger::add"),
                       QStringLiteral("The sync file %1 cannot be listed in %2: %3.")
                           .arg(name, listPath(), why));
    };
    if (m_listFd < 0 && !openList(notes))
        throw failed(systemError(errno));
    struct stat info
    {
    };
    if (::fstat(m_listFd, &info) != 0)
        throw failed(systemError(errno));
    const qint64 size = info.st_size;
    QByteArray bytes;
    char last = '\n';
    if (size > 0 && ::pread(m_listFd, &last, 1, size - 1) == 1 && last != '\n')
        bytes += '\n';
    const qint64 offset = size + bytes.size();
    bytes += record(name, settledLine);
    if (::pwrite(m_listFd, bytes.constData(), size_t(bytes.size()), size) != bytes.size()
        || ::fdatasync(m_listFd) != 0) {
        const int error = errno;
        (void)!::ftruncate(m_listFd, size);
        throw VbError(isDiskFull(error, m_folder, bytes.size()) ? vberr::DiskFull
                                                                : vberr::PathFileAccess,
                      QStringLiteral("UnstoredLedger::add"),
                      QStringLiteral("The sync file %1 cannot be listed in %2: %3.")
                          .arg(name, listPath(), systemError(error)));
    }
    m_own = name;
    m_listed.insert(name, {offset, settledLine, -1});
    if (!m_order.contains(name))
        m_order << name;
}

bool UnstoredLedger::settle(const QString &name, qint64 line)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_listed.find(name);
    if (it == m_listed.end())
        return false;
    it->settledLine = line;
    if (it->offset < 0 || m_listFd < 0)
        return false;
    const QByteArray digits = QByteArray::number(line).rightJustified(lineDigits, '0', true);
    return ::pwrite(m_listFd, digits.constData(), lineDigits, it->offset + lineField) == lineDigits;
}

void UnstoredLedger::removeKilledRewrites()
{
    // A new list is made beside the old one as "UnstoredSwipes.lst.XXXXXX"
    // and renamed over it; a door killed in between leaves it. Only the door
    // that holds the lock writes the list, so any such file of ours is a
    // leftover; a link of that name goes as a link.
    const QString prefix = fileName() + QLatin1Char('.');
    const QStringList names =
        QDir(m_folder).entryList({prefix + QStringLiteral("??????")},
                                 QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        struct stat info
        {
        };
        if (::fstatat(m_folderFd, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) && info.st_uid == ::geteuid())
            ::unlinkat(m_folderFd, encoded.constData(), 0);
    }
}

void UnstoredLedger::rewrite(const QList<std::pair<QString, Listed>> &entries)
{
    if (entries.isEmpty()) {
        closeFd(m_listFd);
        for (auto it = m_listed.begin(); it != m_listed.end(); ++it)
            it->offset = -1;
        if (m_folderFd >= 0)
            ::unlinkat(m_folderFd, QFile::encodeName(fileName()).constData(), 0);
        return;
    }
    QByteArray bytes;
    bytes.reserve(entries.size() * recordSize);
    for (const auto &[name, listed] : entries)
        bytes += record(name, listed.settledLine);
    // Until the new list stands, the old one keeps taking this run's records.
    replacePrivateFile(joinPath(m_folder, fileName()), bytes,
                       QStringLiteral("UnstoredLedger::review"));
    closeFd(m_listFd);
    for (auto it = m_listed.begin(); it != m_listed.end(); ++it)
        it->offset = -1;
    const int fd = ::openat(m_folderFd, QFile::encodeName(fileName()).constData(),
                            O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info
    {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_size != bytes.size()) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_listFd = fd;
    qint64 offset = 0;
    for (const auto &[name, listed] : entries) {
        m_listed[name].offset = offset;
        offset += recordSize;
    }
}

UnstoredLedger::Review UnstoredLedger::review()
{
    Review result;
    Notes notes(result.notes, listPath());
    QList<ListLine> lines;
    int fd = -1;
    qint64 size = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_folderFd < 0)
            return result;
        removeKilledRewrites();
        fd = ::openat(m_folderFd, QFile::encodeName(fileName()).constData(),
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const int error = errno;
        struct stat info
        {
        };
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)) {
            closeFd(fd);
            result.notes << QStringLiteral("%1 is not a file of the door's own (a hard link or "
                                           "no file): it is not read, and the door's list takes "
                                           "its place.")
                                .arg(listPath());
        } else if (fd < 0 && error == ELOOP) {
            result.notes << QStringLiteral("%1 is a symbolic link: it is not read, and the "
                                           "door's list takes its place; nothing it leads to is "
                                           "written.")
                                .arg(listPath());
        } else if (fd < 0 && error != ENOENT) {
            result.notes
                << QStringLiteral("%1 cannot be read: %2.").arg(listPath(), systemError(error));
        }
        // What add writes meanwhile lies past this, and is this run's own.
        if (fd >= 0)
            size = info.st_size;
    }
    if (fd >= 0) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            qint64 read = 0;
            qint64 number = 0;
            const qint64 limit = std::min(size, listBytesRead);
            QSet<QString> seen;
            while (read < limit) {
                const QByteArray raw = file.readLine(std::min<qint64>(limit - read, 4096) + 1);
                if (raw.isEmpty())
                    break;
                read += raw.size();
                ++number;
                const QString text = QString::fromUtf8(raw).trimmed();
                if (text.isEmpty())
                    continue;
                ListLine line;
                if (raw.size() > 256 || !raw.endsWith('\n') || !cutLine(text, line)) {
                    notes.add(QStringLiteral("Line %1 of %2 is not an entry; it is dropped: %3")
                                  .arg(number)
                                  .arg(listPath(), SyncFileReader::excerpt(text)));
                    continue;
                }
                if (seen.contains(line.name))
                    continue;
                seen.insert(line.name);
                lines << line;
            }
            if (size > listBytesRead)
                result.notes << QStringLiteral("%1 is longer than any list of the door's: what "
                                               "stands past its first %2 bytes is dropped.")
                                    .arg(listPath())
                                    .arg(listBytesRead);
        } else {
            ::close(fd);
        }
    }

    // Each listed file is read without holding the list, so the readers'
    // first swipe is never kept waiting by a long list.
    QList<std::pair<QString, Listed>> kept;
    for (const ListLine &line : std::as_const(lines)) {
        {
            QMutexLocker lock(&m_mutex);
            if (line.name == m_own)
                continue;
        }
        QString why;
        const int file = openListed(line.name, &why);
        if (file < 0) {
            notes.add(QStringLiteral("%1 lists %2, which %3; the entry is dropped.")
                          .arg(listPath(), line.name, why));
            continue;
        }
        Entry entry;
        entry.name = line.name;
        qint64 total = 0;
        try {
            SyncFileReader::NumberedLine read;
            SyncFileReader reader(UnstoredLedger::readPath(file));
            while (reader.next(read)) {
                ++total;
                entry.lastLine = read.number;
            }
            if (line.kind == ListLine::Kind::Tail && line.number < total) {
                // An older door's count of the swipes it left at its end:
                // they were the last it read.
                SyncFileReader again(UnstoredLedger::readPath(file));
                for (qint64 k = 0; k < total - line.number && again.next(read); ++k)
                    entry.settledLine = read.number;
            } else if (line.kind == ListLine::Kind::Record) {
                entry.settledLine = line.number;
            }
            if (entry.settledLine > entry.lastLine && line.kind == ListLine::Kind::Record) {
                // Shorter than its record says: changed since, so all of it
                // is taken up, and the import stores nothing twice.
                result.notes << QStringLiteral("%1 holds fewer lines than %2 says were "
                                               "settled: it is taken up whole.")
                                    .arg(line.name, listPath());
                entry.settledLine = 0;
            }
            SyncFileReader tail(UnstoredLedger::readPath(file));
            while (tail.next(read))
                if (read.number > entry.settledLine)
                    ++entry.swipes;
        } catch (const VbError &e) {
            // Left listed as it was, for a later start.
            ::close(file);
            result.notes << QStringLiteral("%1 cannot be read now (%2); it stays listed.")
                                .arg(line.name, e.description());
            kept.append({line.name,
                         {-1, line.kind == ListLine::Kind::Record ? line.number : 0,
                          std::numeric_limits<qint64>::max()}});
            continue;
        }
        ::close(file);
        if (entry.swipes == 0)
            continue; // all settled
        QMutexLocker lock(&m_mutex);
        if (line.name == m_own)
            continue;
        result.earlier.append(entry);
        kept.append({entry.name, {-1, entry.settledLine, entry.lastLine}});
    }

    notes.finish();
    QMutexLocker lock(&m_mutex);
    if (!m_own.isEmpty())
        kept.append({m_own, m_listed.value(m_own)});
    for (const auto &[name, listed] : std::as_const(kept))
        m_listed.insert(name, listed);
    m_order.clear();
    for (const auto &entry : std::as_const(kept))
        m_order << entry.first;
    try {
        rewrite(kept);
    } catch (const VbError &e) {
        result.notes << e.description();
    }
    m_reviewed = true;
    return result;
}

void UnstoredLedger::close(qint64 ownLastLine)
{
    QMutexLocker lock(&m_mutex);
    if (m_reviewed) {
        QList<std::pair<QString, Listed>> left;
        for (const QString &name : std::as_const(m_order)) {
            const Listed listed = m_listed.value(name);
            const qint64 last = name == m_own ? ownLastLine : listed.lastLine;
            if (listed.settledLine < last)
                left.append({name, listed});
        }
        try {
            rewrite(left);
        } catch (const VbError &) {
            // The list stays as it stood: the next start takes up only what
            // its records say is left.
        }
    }
    closeFd(m_listFd);
}

} // namespace qelm
