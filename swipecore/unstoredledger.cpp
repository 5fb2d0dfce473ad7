#include "unstoredledger.h"

#include "syncfilereader.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include "failpoint.h"

#include <QCryptographicHash>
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

// A record: the name, its line, a blank and the check of what stands before.
constexpr int nameField = 42;
constexpr int lineDigits = 12;
constexpr int checkField = nameField + lineDigits + 1;
constexpr int checkDigits = 8;
// Where an older record's line starts (it had no check).
constexpr int olderLineField = 51;
// Entries named one by one in the notes; past these, counted.
constexpr int namedNotes = 20;
// A list longer than this is not the door's (a million files' records).
constexpr qint64 listBytesRead = qint64(UnstoredLedger::recordSize) * 1000000;
// Lines that cannot be read kept in the list; past these, dropped.
constexpr int keptLines = 200;
constexpr qsizetype longestLine = 256;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether openPrivateAt refused name (failing with error) for what stands
// there, no file of the door's own (a link, a folder, a FIFO, another user's
// file), rather than for what may pass (no rights now, a full disk, a read
// error).
bool notTheDoors(int folderFd, const QString &name, int error)
{
    if (error == ELOOP || error == EMLINK || error == EPERM || error == EINVAL)
        return true;
    struct stat there
    {
    };
    return ::fstatat(folderFd, QFile::encodeName(name).constData(), &there, AT_SYMLINK_NOFOLLOW)
               == 0
           && !S_ISREG(there.st_mode);
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool digitsOnly(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool hexOnly(QByteArrayView text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return !text.isEmpty();
}

QByteArray checkOf(QByteArrayView front)
{
    return QCryptographicHash::hash(front, QCryptographicHash::Sha1).toHex().left(checkDigits);
}

// The name and line of a record, padded; the check follows.
QByteArray recordFront(const QByteArray &name, qint64 line)
{
    return name.leftJustified(nameField, ' ', true)
           + QByteArray::number(line).rightJustified(lineDigits, '0', true);
}

// A line of the list, as read.
struct ListLine
{
    enum class Kind {
        Record,  // the settled line, checked (or an older record's)
        Whole,   // an older door's name alone: nothing known
        Tail,    // an older door's count of the swipes at the end
        Foreign, // a name of no door file's form: dropped as such
        Damaged, // no entry: kept as it stood
    } kind = Kind::Damaged;
    QString name;      // Damaged: the file it names, when that can be told
    qint64 number = 0; // Record: the settled line; Tail: the swipes at the end
    QString why;       // Damaged: what is wrong with it
};

// The door file whose name a damaged record's check fits, with the line it
// holds: one byte of a name damaged is told that way.
QString nameByCheck(QByteArrayView raw, const QStringList &doorFiles)
{
    const QByteArray digits = raw.sliced(nameField, lineDigits).toByteArray();
    const QByteArray check = raw.sliced(checkField, checkDigits).toByteArray();
    if (!digitsOnly(digits))
        return QString();
    for (const QString &candidate : doorFiles) {
        const QByteArray front = candidate.toUtf8().leftJustified(nameField, ' ', true) + digits;
        if (checkOf(front) == check)
            return candidate;
    }
    return QString();
}

// The door file's name a line starts with, if any.
QString nameAtStart(QByteArrayView raw)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{8}-[0-9]{1,10}\\.sync"));
    const QRegularExpressionMatch match =
        form.match(QString::fromLatin1(raw.first(std::min<qsizetype>(raw.size(), 32))));
    return match.hasMatch() ? match.captured() : QString();
}

// A door file's name at the start of a damaged line, when it names a file
// of the folder.
QString leadingName(QByteArrayView raw, const QStringList &doorFiles)
{
    const QString name = nameAtStart(raw);
    return doorFiles.contains(name) ? name : QString();
}

bool isBareName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

// Cuts a line of the list (its bytes without the line end).
ListLine cutLine(const QByteArray &raw, const QStringList &doorFiles)
{
    ListLine line;
    const auto damaged = [&](const QString &why, const QString &name = QString()) {
        line.kind = ListLine::Kind::Damaged;
        line.why = why;
        line.name = name.isEmpty() ? leadingName(raw, doorFiles) : name;
        return line;
    };
    if (raw.size() == UnstoredLedger::recordSize - 1) {
        const QByteArrayView view(raw);
        if (view.at(checkField - 1) == ' ' && hexOnly(view.sliced(checkField, checkDigits))) {
            const QByteArrayView digits = view.sliced(nameField, lineDigits);
            const QString name = QString::fromUtf8(view.first(nameField)).trimmed();
            if (checkOf(view.first(checkField - 1)) == view.sliced(checkField, checkDigits)
                && digitsOnly(digits) && UnstoredLedger::isDoorFileName(name)) {
                line.kind = ListLine::Kind::Record;
                line.name = name;
                line.number = digits.toByteArray().toLongLong();
                return line;
            }
            const QString byCheck = nameByCheck(view, doorFiles);
            return damaged(QStringLiteral("its check does not fit what it holds"), byCheck);
        }
        const QByteArrayView digits = view.sliced(olderLineField, lineDigits);
        if (digitsOnly(digits)) {
            const QString name = QString::fromUtf8(view.first(olderLineField)).trimmed();
            if (!UnstoredLedger::isDoorFileName(name))
                return damaged(QStringLiteral("its name is not one of the door's files"));
            line.kind = ListLine::Kind::Record;
            line.name = name;
            line.number = digits.toByteArray().toLongLong();
            return line;
        }
    }
    // A record cut off, whose line the door ended since as it added its own
    // behind it: a door file's name with a blank behind it, which no door
    // writes but in a whole record (an older door's name stands alone or
    // before a comma).
    if (raw.size() < UnstoredLedger::recordSize - 1) {
        const QString name = nameAtStart(raw);
        if (!name.isEmpty() && raw.size() > name.size() && raw.at(name.size()) == ' ')
            return damaged(QStringLiteral("it is cut off"), name);
    }
    const QString text = QString::fromUtf8(raw).trimmed();
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma > 0 && digitsOnly(text.sliced(comma + 1).toLatin1())) {
        bool ok = false;
        line.name = text.left(comma).trimmed();
        line.number = text.mid(comma + 1).toLongLong(&ok);
        line.kind = ListLine::Kind::Tail;
        if (ok && UnstoredLedger::isDoorFileName(line.name))
            return line;
        if (ok && isBareName(line.name)) {
            line.kind = ListLine::Kind::Foreign;
            return line;
        }
        return damaged(QStringLiteral("it is no entry"));
    }
    if (comma < 0 && UnstoredLedger::isDoorFileName(text)) {
        line.kind = ListLine::Kind::Whole;
        line.name = text;
        return line;
    }
    // Another program's name (a file of another form, a name with a folder)
    // is read as such and dropped; anything else is a damaged entry.
    if (comma < 0 && isBareName(text) && leadingName(raw, doorFiles).isEmpty()) {
        line.kind = ListLine::Kind::Foreign;
        line.name = text;
        return line;
    }
    return damaged(QStringLiteral("it is no entry"));
}

class Notes
{
public:
    explicit Notes(QStringList &notes, const QString &list) : m_notes(notes), m_list(list) {}
    // kept: a line kept as it stood, not dropped.
    void add(const QString &text, bool kept = false)
    {
        if (m_named < namedNotes) {
            ++m_named;
            m_notes << text;
        } else {
            ++(kept ? m_keptBeyond : m_beyond);
        }
    }
    void finish()
    {
        if (m_beyond > 0)
            m_notes << QStringLiteral("%1 more entries of %2 are dropped as well (missing "
                                      "files, links, or lines that are not the door's).")
                           .arg(m_beyond)
                           .arg(m_list);
        if (m_keptBeyond > 0)
            m_notes << QStringLiteral("%1 more lines of %2 cannot be read; they are kept as "
                                      "they stood.")
                           .arg(m_keptBeyond)
                           .arg(m_list);
        m_beyond = m_keptBeyond = 0;
    }

private:
    QStringList &m_notes;
    QString m_list;
    int m_named = 0;
    qint64 m_beyond = 0;
    qint64 m_keptBeyond = 0;
};

} // namespace

UnstoredLedger::UnstoredLedger(const QString &folder) : m_folder(QDir(folder).absolutePath())
{
    m_folderFd =
        ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_fates = std::make_unique<BlindRecords>(m_folderFd, m_folder);
}

UnstoredLedger::~UnstoredLedger()
{
    m_fates.reset();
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
    const QByteArray front = recordFront(name.toUtf8(), settledLine);
    return front + ' ' + checkOf(front) + '\n';
}

bool UnstoredLedger::isDoorFileName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{8}-[0-9]{1,10}\\.sync$"));
    return form.match(name).hasMatch();
}

bool UnstoredLedger::claim(QString *why, QStringList *notes)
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
            if (::unlinkat(m_folderFd, name.constData(), 0) == 0 && notes)
                *notes << QStringLiteral("%1 was a symbolic link: it is removed as a link, "
                                         "nothing was written through it, and the door's lock "
                                         "is made anew in its place.")
                              .arg(shownText(shown));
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

int UnstoredLedger::openListed(const QString &name, QString *why, bool *gone) const
{
    if (gone)
        *gone = true;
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
    QString refusal;
    const int fd = openPrivateAt(m_folderFd, name, PrivateOpen::Read, &refusal);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return refuse(QStringLiteral("is missing"));
        if (error == ELOOP)
            return refuse(QStringLiteral("is a symbolic link"));
        // What stands there is no file of the door's (a hard link, a folder,
        // a FIFO, another user's file): said as the helper says it.
        if (notTheDoors(m_folderFd, name, error))
            return refuse(refusal.startsWith(QLatin1String("it ")) ? refusal.mid(3) : refusal);
        // No rights now, a read error, no descriptor left: the file may be
        // read at a later start.
        if (gone)
            *gone = false;
        return refuse(QStringLiteral("cannot be read now: %1").arg(refusal));
    }
    // Nothing of a file that is not a sync file is read further, so no line
    // of it reaches a message or a log.
    QString fault;
    const QByteArray mark = SyncFileReader::fileMark().toLatin1();
    QByteArray start(mark.size() + 1, '\0');
    const ssize_t got = ::pread(fd, start.data(), size_t(start.size()), 0);
    if (got < 0) {
        if (gone)
            *gone = false;
        fault = QStringLiteral("cannot be read now: %1").arg(systemError(errno));
    } else if (got != start.size() || !start.startsWith(mark)
               || (start.back() != '\r' && start.back() != '\n')) {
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
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString refusal;
        const int fd = openPrivateAt(m_folderFd, fileName(), PrivateOpen::ReadWrite, &refusal);
        if (fd >= 0) {
            struct stat info
            {
            };
            // A list made just now: its name on the disk too, before a
            // swipe relies on it.
            if (::fstat(fd, &info) == 0 && info.st_size == 0)
                ::fsync(m_folderFd);
            m_listFd = fd;
            return true;
        }
        const int error = errno;
        if (!notTheDoors(m_folderFd, fileName(), error)) {
            // No rights now, a full disk: said by the caller.
            errno = error;
            return false;
        }
        // A link, or anything but a file of its own, in the list's place: it
        // is replaced, and nothing it leads to is read or written.
        if (notes)
            *notes << QStringLiteral("%1 was not a file of the door's own (%2): the door's list "
                                     "takes its place, and nothing it led to was read or "
                                     "written.")
                          .arg(shownText(listPath()), refusal);
        replacePrivateFile(joinPath(m_folder, fileName()), QByteArray(),
                           QStringLiteral("UnstoredLedger::add"));
    }
    return false;
}

void UnstoredLedger::add(const QString &name, qint64 settledLine, QStringList *notes)
{
    QMutexLocker lock(&m_mutex);
    // Remembered first: a list that cannot take it now takes it at the next
    // add or at close.
    m_own = name;
    m_ownListed = false;
    if (!m_listed.contains(name))
        m_listed.insert(name, {-1, settledLine, -1});
    if (!m_order.contains(name))
        m_order << name;
    appendOwn(notes);
}

void UnstoredLedger::appendOwn(QStringList *notes)
{
    const QString name = m_own;
    const QString shown = shownText(name);
    const auto failed = [&](int error, qint64 needed) {
        return VbError(isDiskFull(error, m_folder, needed) ? vberr::DiskFull
                                                           : vberr::PathFileAccess,
                       QStringLiteral("UnstoredLedger::add"),
                       QStringLiteral("The sync file %1 cannot be listed in %2: %3.")
                           .arg(shown, listPath(), systemError(error)));
    };
    failpoint("list-add-before");
    if (failsAsFull("list-write"))
        throw failed(ENOSPC, recordSize);
    if (m_listFd < 0 && !openList(notes))
        throw failed(errno, recordSize);
    struct stat info
    {
    };
    if (::fstat(m_listFd, &info) != 0)
        throw failed(errno, recordSize);
    const qint64 size = info.st_size;
    QByteArray bytes;
    char last = '\n';
    if (size > 0 && ::pread(m_listFd, &last, 1, size - 1) == 1 && last != '\n')
        bytes += '\n';
    const qint64 offset = size + bytes.size();
    bytes += record(name, m_listed.value(name).settledLine);
    if (::pwrite(m_listFd, bytes.constData(), size_t(bytes.size()), size) != bytes.size()) {
        const int error = errno;
        (void)!::ftruncate(m_listFd, size);
        throw failed(error, bytes.size());
    }
    failpoint("list-add-written");
    if (::fdatasync(m_listFd) != 0) {
        const int error = errno;
        (void)!::ftruncate(m_listFd, size);
        throw failed(error, bytes.size());
    }
    failpoint("list-add-synced");
    m_listed[name].offset = offset;
    m_ownListed = true;
}

bool UnstoredLedger::listed(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_listed.value(name).offset >= 0 && m_listFd >= 0;
}

bool UnstoredLedger::settle(const QString &name, qint64 line)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_listed.find(name);
    if (it == m_listed.end())
        return false;
    it->settledLine = std::max(it->settledLine, line);
    if (it->offset < 0 || m_listFd < 0)
        return false;
    // The line, the blank and the check: one write inside the record.
    const QByteArray front = recordFront(name.toUtf8(), it->settledLine);
    const QByteArray tail = front.mid(nameField) + ' ' + checkOf(front);
    failpoint("list-settle-before");
    const bool written =
        ::pwrite(m_listFd, tail.constData(), size_t(tail.size()), it->offset + nameField)
        == tail.size();
    failpoint("list-settle-after");
    return written;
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
    if (entries.isEmpty() && m_kept.isEmpty()) {
        closeFd(m_listFd);
        for (auto it = m_listed.begin(); it != m_listed.end(); ++it)
            it->offset = -1;
        m_ownListed = false;
        if (m_folderFd >= 0)
            ::unlinkat(m_folderFd, QFile::encodeName(fileName()).constData(), 0);
        return;
    }
    QByteArray bytes;
    bytes.reserve(entries.size() * recordSize);
    for (const auto &[name, listed] : entries)
        bytes += record(name, listed.settledLine);
    // The lines it could not read, as they stood, each padded to whole
    // records so that the records added after them keep to their sectors.
    for (const Kept &kept : std::as_const(m_kept)) {
        QByteArray line = kept.raw;
        const qsizetype size = ((line.size() + 1 + recordSize - 1) / recordSize) * recordSize;
        bytes += line.leftJustified(size - 1, ' ') + '\n';
    }
    failpoint("review-rewrite-before");
    if (failsAsFull("list-write"))
        throw VbError(
            vberr::DiskFull, QStringLiteral("UnstoredLedger::review"),
            QStringLiteral("%1 cannot be written: %2.").arg(listPath(), systemError(ENOSPC)));
    // Until the new list stands, the old one keeps taking this run's records.
    replacePrivateFile(joinPath(m_folder, fileName()), bytes,
                       QStringLiteral("UnstoredLedger::review"));
    failpoint("review-rewrite-after");
    closeFd(m_listFd);
    m_ownListed = false;
    for (auto it = m_listed.begin(); it != m_listed.end(); ++it)
        it->offset = -1;
    // The list just written, opened as itself: a list that is not that one
    // (gone, or replaced meanwhile) is opened afresh by the next add.
    const int fd = openPrivateAt(m_folderFd, fileName(), PrivateOpen::ReadWrite, nullptr);
    struct stat info
    {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size != bytes.size()) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_listFd = fd;
    qint64 offset = 0;
    for (const auto &[name, listed] : entries) {
        m_listed[name].offset = offset;
        if (name == m_own)
            m_ownListed = true;
        offset += recordSize;
    }
}

bool UnstoredLedger::readFile(int fd, qint64 after, Entry &entry, QString *why) const
{
    entry.lastLine = 0;
    entry.swipes = 0;
    entry.fileKey.clear();
    try {
        SyncFileReader reader(readPath(fd));
        SyncFileReader::NumberedLine read;
        while (reader.next(read)) {
            if (entry.fileKey.isEmpty())
                entry.fileKey = DoorSettled::fileKey(read.number, read.text);
            entry.lastLine = read.number;
            if (read.number > after || entry.unsettled.contains(read.number))
                ++entry.swipes;
        }
    } catch (const VbError &e) {
        if (why)
            *why = e.description();
        return false;
    }
    return true;
}

UnstoredLedger::Review UnstoredLedger::review()
{
    Review result;
    Notes notes(result.notes, listPath());
    struct Read
    {
        ListLine line;
        QByteArray raw;
        qint64 number = 0; // its line in the list
    };
    QList<Read> lines;
    QList<Kept> kept;
    int fd = -1;
    qint64 size = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_folderFd < 0)
            return result;
        removeKilledRewrites();
        QString refusal;
        fd = openPrivateAt(m_folderFd, fileName(), PrivateOpen::Read, &refusal);
        const int error = errno;
        struct stat info
        {
        };
        if (fd >= 0 && ::fstat(fd, &info) != 0) {
            result.notes
                << QStringLiteral("%1 cannot be read: %2.").arg(listPath(), systemError(errno));
            closeFd(fd);
        } else if (fd < 0 && error == ELOOP) {
            result.notes << QStringLiteral("%1 is a symbolic link: it is not read, and the "
                                           "door's list takes its place; nothing it leads to is "
                                           "written.")
                                .arg(listPath());
        } else if (fd < 0 && notTheDoors(m_folderFd, fileName(), error)) {
            result.notes << QStringLiteral("%1 is not a file of the door's own (%2): it is not "
                                           "read, and the door's list takes its place.")
                                .arg(listPath(), refusal);
        } else if (fd < 0 && error != ENOENT) {
            result.notes << QStringLiteral("%1 cannot be read: %2.").arg(listPath(), refusal);
        }
        // What add writes meanwhile lies past this, and is this run's own.
        if (fd >= 0)
            size = info.st_size;
    }
    // The folder's door files, for telling the file of a damaged line.
    QStringList doorFiles;
    bool doorFilesRead = false;
    const auto folderFiles = [&]() -> const QStringList & {
        if (!doorFilesRead) {
            doorFilesRead = true;
            const QStringList all = QDir(m_folder).entryList(
                {QStringLiteral("*.sync")}, QDir::Files | QDir::System | QDir::Hidden);
            for (const QString &name : all)
                if (isDoorFileName(name))
                    doorFiles << name;
        }
        return doorFiles;
    };
    if (fd >= 0) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            qint64 read = 0;
            qint64 number = 0;
            const qint64 limit = std::min(size, listBytesRead);
            QSet<QString> seen;
            while (read < limit) {
                QByteArray raw = file.readLine(std::min<qint64>(limit - read, 4096) + 1);
                if (raw.isEmpty())
                    break;
                read += raw.size();
                ++number;
                const bool ended = raw.endsWith('\n');
                if (ended)
                    raw.chop(1);
                if (raw.endsWith('\r'))
                    raw.chop(1);
                if (raw.trimmed().isEmpty())
                    continue;
                if (raw.size() > longestLine) {
                    // No door ever wrote such a line: it is not kept.
                    notes.add(QStringLiteral("Line %1 of %2 is longer than any entry; it is "
                                             "dropped: %3")
                                  .arg(number)
                                  .arg(listPath(), shownBytes(raw, 80)));
                    continue;
                }
                Read line{cutLine(raw, folderFiles()), raw, number};
                if (!ended && line.line.kind != ListLine::Kind::Damaged) {
                    // The last line cut off as it was added: its name tells
                    // the file, its line nothing.
                    const QString name = line.line.name;
                    line.line = ListLine{};
                    line.line.name = isDoorFileName(name) ? name : QString();
                    line.line.why = QStringLiteral("it is cut off");
                }
                if (line.line.kind != ListLine::Kind::Damaged) {
                    if (seen.contains(line.line.name))
                        continue;
                    seen.insert(line.line.name);
                }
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
    QList<std::pair<QString, Listed>> keptRecords;
    QList<Entry> reviewed;
    QList<Entry> reviewedSettled;
    QSet<QString> named;
    const auto keepLine = [&](const Read &line, const QString &name) {
        if (kept.size() < keptLines) {
            kept.append({line.raw, name});
            return true;
        }
        return false;
    };
    for (const Read &line : std::as_const(lines)) {
        const ListLine &entryLine = line.line;
        const bool damaged = entryLine.kind == ListLine::Kind::Damaged;
        const QString shownName = shownText(entryLine.name);
        if (!entryLine.name.isEmpty())
            named.insert(entryLine.name);
        if (damaged && entryLine.name.isEmpty()) {
            const bool keptIt = keepLine(line, QString());
            notes.add(QStringLiteral("Line %1 of %2 cannot be read (%3) and tells no file of the "
                                     "door's; %4 A file of the door's whose swipes wait is "
                                     "still taken up when the database knows it: %5")
                          .arg(line.number)
                          .arg(listPath(), entryLine.why,
                               keptIt ? QStringLiteral("it is kept as it stood.")
                                      : QStringLiteral("it is dropped (too many such lines)."),
                               shownBytes(line.raw, 80)),
                      keptIt);
            continue;
        }
        {
            QMutexLocker lock(&m_mutex);
            if (entryLine.name == m_own)
                continue;
        }
        QString why;
        bool gone = true;
        const int file = openListed(entryLine.name, &why, &gone);
        if (file < 0) {
            if (gone) {
                notes.add(QStringLiteral("%1 lists %2, which %3; the entry is dropped.")
                              .arg(listPath(), shownName, why));
                continue;
            }
            // Kept as it was, for a later start.
            result.notes << QStringLiteral("%1 %2; it stays listed.").arg(shownName, why);
            if (damaged || entryLine.kind != ListLine::Kind::Record)
                keepLine(line, entryLine.name);
            else
                keptRecords.append(
                    {entryLine.name, {-1, entryLine.number, std::numeric_limits<qint64>::max()}});
            continue;
        }
        Entry entry;
        entry.name = entryLine.name;
        bool read = readFile(file, 2, entry, &why);
        qint64 settled = -1;
        QString damage = entryLine.why;
        if (read && entryLine.kind == ListLine::Kind::Record) {
            settled = entryLine.number;
            // Its header counts: a file of no swipe yet ends at line 2.
            if (settled > std::max<qint64>(entry.lastLine, 2)) {
                damage = QStringLiteral("it says line %1 is settled, but the file ends at line %2")
                             .arg(settled)
                             .arg(entry.lastLine);
                settled = -1;
            }
        } else if (read && entryLine.kind == ListLine::Kind::Whole) {
            settled = 0;
        } else if (read && entryLine.kind == ListLine::Kind::Tail) {
            // An older door's count of the swipes it left at its end: they
            // were the last it read.
            settled = 0;
            if (entryLine.number < entry.swipes) {
                try {
                    SyncFileReader again(readPath(file));
                    SyncFileReader::NumberedLine swipe;
                    for (qint64 k = 0; k < entry.swipes - entryLine.number && again.next(swipe);
                         ++k)
                        settled = swipe.number;
                } catch (const VbError &e) {
                    read = false;
                    why = e.description();
                }
            }
        }
        if (read && settled >= 0 && settled != 2)
            read = readFile(file, settled, entry, &why);
        ::close(file);
        if (!read) {
            // Left listed as it was, for a later start.
            result.notes << QStringLiteral("%1 cannot be read now (%2); it stays listed.")
                                .arg(shownName, why);
            keepLine(line, entryLine.name);
            continue;
        }
        entry.settledLine = settled;
        if (settled < 0) {
            // Told at consult whether the database knows what is settled.
            keepLine(line, entryLine.name);
            notes.add(QStringLiteral("Line %1 of %2 cannot be read (%3): %4. It names %5, which "
                                     "holds %6 swipe line(s) after its header: those after what "
                                     "the database holds settled of it are taken up, and the "
                                     "line is kept as it stood until they are.")
                          .arg(line.number)
                          .arg(listPath(), damage, shownBytes(line.raw, 80), shownName)
                          .arg(entry.swipes),
                      true);
            reviewed.append(entry);
            continue;
        }
        if (entry.swipes == 0) {
            // All settled by the list: held until consult tells whether the
            // database's marks hold that too (a door whose login could not
            // write them settled it); a file of no swipe line has no mark.
            if (!entry.fileKey.isEmpty() && settled > 2) {
                reviewedSettled.append(entry);
                keptRecords.append({entry.name, {-1, entry.settledLine, entry.lastLine, true}});
            }
            continue;
        }
        reviewed.append(entry);
        keptRecords.append({entry.name, {-1, entry.settledLine, entry.lastLine}});
    }
    notes.finish();

    QMutexLocker lock(&m_mutex);
    m_kept = kept;
    for (auto it = reviewed.begin(); it != reviewed.end();) {
        if (it->name == m_own)
            it = reviewed.erase(it);
        else
            ++it;
    }
    keptRecords.removeIf([this](const auto &entry) { return entry.first == m_own; });
    if (!m_own.isEmpty())
        keptRecords.append({m_own, m_listed.value(m_own)});
    for (const auto &[name, listed] : std::as_const(keptRecords))
        m_listed.insert(name, listed);
    m_order.clear();
    for (const auto &entry : std::as_const(keptRecords))
        m_order << entry.first;
    m_reviewed = reviewed;
    reviewedSettled.removeIf([this](const Entry &entry) { return entry.name == m_own; });
    m_reviewedSettled = reviewedSettled;
    m_named = named;
    // The records of files the list no longer names serve no start.
    {
        QList<QString> needed(named.cbegin(), named.cend());
        if (!m_own.isEmpty())
            needed << m_own;
        m_fates->keepOnly(needed);
    }
    try {
        rewrite(keptRecords);
    } catch (const VbError &e) {
        result.notes << e.description();
    }
    m_wasReviewed = true;
    for (const Entry &entry : std::as_const(reviewed))
        if (entry.settledLine >= 0)
            result.earlier.append(entry);
    return result;
}

UnstoredLedger::Review UnstoredLedger::consult(const QList<DoorSettled::Mark> &marks,
                                               DoorSettled::Access access)
{
    Review result;
    QHash<QString, QList<DoorSettled::Mark>> byName;
    for (const DoorSettled::Mark &mark : marks)
        byName[mark.fileName].append(mark);
    // The database's mark of a file; line -1 when it has none.
    const auto markOf = [&](const QString &name, const QString &key) {
        DoorSettled::Mark found;
        found.line = -1;
        for (const DoorSettled::Mark &mark : byName.value(name))
            if (mark.fileKey == key && mark.line > found.line)
                found = mark;
        return found;
    };
    // What the list may say of a file: never a line the database names not
    // settled.
    const auto listLine = [](qint64 settled, const QList<qint64> &unsettled) {
        return unsettled.isEmpty() ? settled : std::min(settled, unsettled.first() - 1);
    };
    // Where this login reads the marks, they alone say what is settled: a
    // list ahead of its file's mark speaks of what another database held (one
    // restored from a backup since, a mark removed by hand, the door pointed
    // at another copy), so its lines past the mark are taken up again, none
    // stored twice. Only the door's own record of what became of a line
    // (BlindRecords: lines it settled while it could not write the marks)
    // takes the mark past it: such a file is ahead, and the caller records
    // those lines first. A damaged mark tells no line: the next writer
    // records it afresh.
    const bool marksRead = access == DoorSettled::Access::Usable;
    const QHash<QString, BlindRecords::Fates> fates = m_fates->read();
    const auto ahead = [marksRead, &fates](const QString &name, const DoorSettled::Mark &mark) {
        return marksRead && mark.damaged.isEmpty()
               && BlindRecords::settlePast(fates.value(name), std::max<qint64>(mark.line, 2));
    };
    // The list's lead over the marks, said once a file.
    const auto leadNote = [this](const QString &shown, qint64 lines) {
        return QStringLiteral("%1 holds %2 swipe line(s) of %3 settled that the database's "
                              "marks do not (the database restored from a backup, the file's "
                              "mark removed, or this door pointed at another copy of the "
                              "database since): they are taken up again. None is stored "
                              "twice, but a swipe among them that the office removed comes "
                              "back.")
            .arg(listPath())
            .arg(lines)
            .arg(shown);
    };
    QList<Entry> reviewed;
    QList<Entry> reviewedSettled;
    QSet<QString> named;
    QString own;
    {
        QMutexLocker lock(&m_mutex);
        reviewed = m_reviewed;
        reviewedSettled = m_reviewedSettled;
        named = m_named;
        own = m_own;
    }
    const auto recount = [&](Entry &entry, qint64 after, QString *why) {
        bool gone = false;
        const int fd = openListed(entry.name, why, &gone);
        if (fd < 0)
            return false;
        const bool read = readFile(fd, after, entry, why);
        ::close(fd);
        return read;
    };
    QList<Entry> found;
    for (Entry entry : std::as_const(reviewed)) {
        const QString shown = shownText(entry.name);
        const DoorSettled::Mark mark = entry.fileKey.isEmpty()
                                           ? DoorSettled::Mark{{}, {}, -1, 0, {}, {}, {}}
                                           : markOf(entry.name, entry.fileKey);
        const qint64 known = mark.line;
        const qint64 listedLine = entry.settledLine;
        if (entry.settledLine < 0 && known < 0) {
            result.notes << QStringLiteral(
                                "The database holds nothing settled of %1 either, so it is not "
                                "taken up: it stays listed, and %2 swipe line(s) of it may wait. "
                                "Import it (Rotavo %3) to store those the database lacks; none "
                                "is stored twice, but a swipe the office removed since would "
                                "come back.")
                                .arg(shown)
                                .arg(entry.swipes)
                                .arg(QDir::toNativeSeparators(joinPath(m_folder, shown)));
            continue;
        }
        // Without the marks (none kept, or this login may not use them) the
        // list is all there is.
        const qint64 settled =
            marksRead ? (known >= 0 ? known : std::clamp<qint64>(entry.settledLine, 0, 2))
                      : std::max(entry.settledLine, known);
        entry.unsettled = mark.unsettled;
        const qint64 listedSwipes = entry.swipes;
        if (settled != entry.settledLine || !entry.unsettled.isEmpty()) {
            QString why;
            if (!recount(entry, settled, &why)) {
                result.notes << QStringLiteral("%1 cannot be read now (%2); it stays listed.")
                                    .arg(shown, why);
                continue;
            }
        }
        if (marksRead && listedLine > settled && !ahead(entry.name, mark)
            && entry.swipes > listedSwipes)
            result.notes << leadNote(shown, entry.swipes - listedSwipes);
        const bool fromKept = entry.settledLine < 0;
        entry.settledLine = settled;
        {
            QMutexLocker lock(&m_mutex);
            if (fromKept) {
                // Told by the database: the damaged line gives way to a record.
                m_kept.removeIf([&](const Kept &kept) { return kept.name == entry.name; });
                m_listed.insert(entry.name,
                                {-1, listLine(settled, entry.unsettled), entry.lastLine});
                if (!m_order.contains(entry.name))
                    m_order << entry.name;
            } else {
                // The list may lag the marks, never lead them.
                Listed &listed = m_listed[entry.name];
                listed.settledLine =
                    marksRead ? listLine(settled, entry.unsettled)
                              : std::max(listed.settledLine, listLine(settled, entry.unsettled));
            }
        }
        if (entry.swipes > 0)
            found.append(entry);
        if (!entry.fileKey.isEmpty() && listedLine >= 0 && ahead(entry.name, mark))
            result.ahead.append(entry);
    }
    // The files the list holds all settled leave it at close once the marks
    // hold them too; where this login may not read the marks, or the
    // database has none before its owner's upgrade, they stay held. One
    // whose mark lags the list is taken up from its mark below; one the
    // marks do not know at all, whole.
    QList<Entry> unmarked;
    for (const Entry &entry : std::as_const(reviewedSettled)) {
        const DoorSettled::Mark mark = markOf(entry.name, entry.fileKey);
        if (ahead(entry.name, mark)) {
            result.ahead.append(entry);
            continue;
        }
        if (!marksRead)
            continue;
        inMarks(entry.name);
        if (mark.line < 0)
            unmarked.append(entry);
        // A start killed after the marks learnt the records, before they
        // went: the marks hold them now.
        else if (mark.damaged.isEmpty() && fates.contains(entry.name))
            dropFates(entry.name, mark.line);
    }

    // The folder's files the database knows with lines after its mark that
    // the list does not name (it could not be written, or lost them), and
    // those it names all settled whose mark names lines waiting: the door
    // moves its list past a line its mark names waiting, so that a start on
    // the list alone does not take up again what it stored after that line.
    QSet<QString> taken;
    for (const Entry &entry : std::as_const(reviewed))
        taken.insert(entry.name);
    QStringList names = byName.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        if (!isDoorFileName(name) || taken.contains(name) || name == own || m_folderFd < 0)
            continue;
        const bool listedSettled = named.contains(name);
        struct stat info
        {
        };
        if (::fstatat(m_folderFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW)
            != 0)
            continue;
        bool longer = false;
        for (const DoorSettled::Mark &mark : byName.value(name))
            longer = longer || info.st_size > mark.bytes || !mark.unsettled.isEmpty();
        if (!longer)
            continue;
        Entry entry;
        entry.name = name;
        QString why;
        bool gone = true;
        const int fd = openListed(name, &why, &gone);
        if (fd < 0) {
            if (!gone)
                result.notes << QStringLiteral("%1 cannot be read now (%2); a later start takes "
                                               "it up.")
                                    .arg(shownText(name), why);
            continue;
        }
        bool read = readFile(fd, 0, entry, &why);
        const DoorSettled::Mark mark = read && !entry.fileKey.isEmpty()
                                           ? markOf(name, entry.fileKey)
                                           : DoorSettled::Mark{{}, {}, -1, 0, {}, {}, {}};
        const qint64 known = mark.line;
        entry.unsettled = mark.unsettled;
        if (read && known >= 0)
            read = readFile(fd, known, entry, &why);
        ::close(fd);
        if (!read || known < 0 || entry.swipes == 0 || ahead(name, mark))
            continue;
        entry.settledLine = known;
        if (listedSettled) {
            const qint64 lead = entry.swipes - entry.unsettled.size();
            if (lead > 0)
                result.notes << leadNote(shownText(name), lead);
        } else
            result.notes << QStringLiteral(
                                "%1 is not in %2, but the database holds its lines up to "
                                "%3 settled%4 and it holds %5 swipe line(s) not settled: "
                                "they are taken up.")
                                .arg(shownText(name), listPath())
                                .arg(known)
                                .arg(entry.unsettled.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" but %1").arg(entry.unsettled.size()))
                                .arg(entry.swipes);
        {
            QMutexLocker lock(&m_mutex);
            relist(name, listLine(known, entry.unsettled), entry.lastLine);
        }
        found.append(entry);
    }
    // Files the list holds all settled that the marks do not know at all:
    // taken up whole.
    for (Entry entry : std::as_const(unmarked)) {
        QString why;
        entry.unsettled.clear();
        if (!recount(entry, 0, &why)) {
            result.notes << QStringLiteral("%1 cannot be read now (%2); it stays listed.")
                                .arg(shownText(entry.name), why);
            continue;
        }
        if (entry.swipes == 0)
            continue;
        entry.settledLine = 0;
        result.notes << leadNote(shownText(entry.name), entry.swipes);
        {
            QMutexLocker lock(&m_mutex);
            relist(entry.name, 0, entry.lastLine);
        }
        found.append(entry);
    }
    result.earlier = found;
    return result;
}

void UnstoredLedger::relist(const QString &name, qint64 settledLine, qint64 lastLine)
{
    // Kept in its place in the list where it has one (settle writes there).
    Listed &listed = m_listed[name];
    listed.settledLine = settledLine;
    listed.lastLine = lastLine;
    listed.held = false;
    listed.confirmed = false;
    if (!m_order.contains(name))
        m_order << name;
}

void UnstoredLedger::hold(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_listed.find(name);
    if (it != m_listed.end())
        it->held = true;
}

void UnstoredLedger::inMarks(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_listed.find(name);
    if (it != m_listed.end()) {
        it->held = false;
        it->confirmed = true;
    }
}

void UnstoredLedger::letGo(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_listed.find(name);
    if (it != m_listed.end())
        it->confirmed = true;
}

bool UnstoredLedger::recordFate(const QString &name, qint64 line, BlindRecords::Fate fate,
                                QString *why)
{
    QMutexLocker lock(&m_mutex);
    return m_fates->add(name, line, fate, why);
}

BlindRecords::Fates UnstoredLedger::fates(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_fates->read().value(name);
}

void UnstoredLedger::dropFates(const QString &name, qint64 upTo)
{
    QMutexLocker lock(&m_mutex);
    m_fates->drop(name, upTo);
}

void UnstoredLedger::close(qint64 ownLastLine)
{
    QMutexLocker lock(&m_mutex);
    try {
        if (m_wasReviewed) {
            QList<std::pair<QString, Listed>> left;
            for (const QString &name : std::as_const(m_order)) {
                const Listed listed = m_listed.value(name);
                const qint64 last = name == m_own ? ownLastLine : listed.lastLine;
                if (listed.settledLine < last || listed.held || !listed.confirmed)
                    left.append({name, listed});
            }
            rewrite(left);
        } else if (!m_own.isEmpty() && !m_ownListed) {
            // A list that could not take this run's file when it was made
            // may take it now; what it already holds is left as it stands.
            appendOwn();
        }
    } catch (const VbError &) {
        // The list stays as it stood: the database's marks and the records
        // there tell the next start.
    }
    closeFd(m_listFd);
}

} // namespace qelm
