#include "blindrecords.h"

#include "failpoint.h"
#include "platform/core/appfolder.h"
#include "platform/core/wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

constexpr int blindNameField = 42;
constexpr int blindLineDigits = 12;
constexpr int blindCheckDigits = 8;
// The fate's letter follows the line; the check follows a blank.
constexpr int blindFront = blindNameField + blindLineDigits + 1;
// A file of more records than this is not the door's.
constexpr qint64 blindBytesRead = qint64(BlindRecords::recordSize) * 4000000;

QByteArray blindCheck(QByteArrayView front)
{
    return QCryptographicHash::hash(front, QCryptographicHash::Sha1).toHex().left(blindCheckDigits);
}

bool blindFate(char letter, BlindRecords::Fate *fate)
{
    switch (letter) {
    case 'S':
        *fate = BlindRecords::Fate::Stored;
        return true;
    case 'R':
        *fate = BlindRecords::Fate::Refused;
        return true;
    case 'U':
        *fate = BlindRecords::Fate::Unknown;
        return true;
    default:
        return false;
    }
}

} // namespace

BlindRecords::BlindRecords(int folderFd, const QString &folder)
    : m_folderFd(folderFd), m_folder(folder)
{
}

BlindRecords::~BlindRecords()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray BlindRecords::record(const QString &name, qint64 line, Fate fate)
{
    const QByteArray front = name.toUtf8().leftJustified(blindNameField, ' ', true)
                             + QByteArray::number(line).rightJustified(blindLineDigits, '0', true)
                             + char(fate);
    return front + ' ' + blindCheck(front) + '\n';
}

bool BlindRecords::add(const QString &name, qint64 line, Fate fate, QString *why)
{
    m_absent = false;
    if (m_fd < 0) {
        if (m_folderFd < 0)
            return false;
        m_fd = openPrivateAt(m_folderFd, fileName(), PrivateOpen::Append, why);
        if (m_fd < 0)
            return false;
    }
    const QByteArray bytes = record(name, line, fate);
    struct stat info
    {
    };
    const off_t before = ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
    // A record cut by a full disk is taken back, so the next one starts on
    // a line of its own (a cut one left behind is passed over all the same).
    failpoint("blind-record-before");
    const bool written = ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (written)
        failpoint("blind-record-written");
    if (!written || ::fdatasync(m_fd) != 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        if (before >= 0)
            (void)!::ftruncate(m_fd, before);
        return false;
    }
    // Made just now: its name on the disk too, before the list relies on it.
    if (before == 0)
        ::fsync(m_folderFd);
    failpoint("blind-record-synced");
    return true;
}

QHash<QString, BlindRecords::Fates> BlindRecords::read(int *damaged) const
{
    QHash<QString, Fates> records;
    if (damaged)
        *damaged = 0;
    if (m_folderFd < 0 || m_absent)
        return records;
    const int fd = openPrivateAt(m_folderFd, fileName(), PrivateOpen::Read, nullptr);
    if (fd < 0) {
        // Something else in its place (a folder, a link) is looked at again.
        m_absent = errno == ENOENT;
        return records;
    }
    QByteArray bytes;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0 || bytes.size() + got > blindBytesRead)
            break;
        bytes.append(chunk, got);
    }
    ::close(fd);
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        Fate fate = Fate::Stored;
        bool read = line.size() == recordSize - 1 && line.at(blindFront) == ' '
                    && blindCheck(line.first(blindFront)) == line.sliced(blindFront + 1)
                    && blindFate(line.at(blindFront - 1), &fate);
        qint64 number = 0;
        if (read)
            number = line.sliced(blindNameField, blindLineDigits).toLongLong(&read);
        const QString name = QString::fromUtf8(
            line.first(std::min<qsizetype>(line.size(), blindNameField)).trimmed());
        if (!read || number <= 0 || name.isEmpty() || name.contains(QLatin1Char('/'))) {
            if (damaged)
                ++*damaged;
            continue;
        }
        records[name].insert(number, fate);
    }
    return records;
}

void BlindRecords::drop(const QString &name, qint64 upTo)
{
    QHash<QString, Fates> records = read();
    const auto it = records.find(name);
    if (it == records.end())
        return;
    it->removeIf([upTo](const auto &line) { return line.key() <= upTo; });
    if (it->isEmpty())
        records.erase(it);
    rewrite(records);
}

void BlindRecords::keepOnly(const QList<QString> &names)
{
    QHash<QString, Fates> records = read();
    const qsizetype before = records.size();
    records.removeIf([&names](const auto &file) { return !names.contains(file.key()); });
    if (records.size() != before)
        rewrite(records);
}

void BlindRecords::rewrite(const QHash<QString, Fates> &records)
{
    // Appended records go to the file that stands at the name now.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_absent = false;
    const QByteArray path = QFile::encodeName(fileName());
    if (records.isEmpty()) {
        if (m_folderFd >= 0)
            ::unlinkat(m_folderFd, path.constData(), 0);
        return;
    }
    QStringList names = records.keys();
    names.sort();
    QByteArray bytes;
    for (const QString &name : std::as_const(names)) {
        const Fates fates = records.value(name);
        for (auto it = fates.cbegin(); it != fates.cend(); ++it)
            bytes += record(name, it.key(), it.value());
    }
    try {
        replacePrivateFile(QDir(m_folder).filePath(fileName()), bytes,
                           QStringLiteral("BlindRecords::drop"));
    } catch (const std::exception &) {
        // The records stay as they stood: the marks already hold them, and
        // a mark is never moved back by them.
    }
}

} // namespace qelm
