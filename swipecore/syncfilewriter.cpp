#include "syncfilewriter.h"

#include "failpoint.h"
#include "syncfilereader.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/wholefile.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace qelm {

namespace {

QString source(const char *member)
{
    return QStringLiteral("SyncFileWriter::") + QString::fromLatin1(member);
}

// The new file's name on the disk too, so a power cut does not leave its
// lines without it. A file system that cannot sync a folder keeps it anyway.
void syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

SyncFileWriter::~SyncFileWriter()
{
    close();
}

QString SyncFileWriter::fileName(const QDate &date, int number)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + QString::number(number)
           + SyncFileReader::extension();
}

QByteArray SyncFileWriter::headerBytes()
{
    return SyncFileReader::fileMark().toLatin1() + "\r\n"
           + SyncFileReader::separatorLine().toLatin1() + "\r\n";
}

void SyncFileWriter::checkSwipe(const SyncSwipe &swipe, const char *member)
{
    auto breaksLine = [](const QString &text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    if (swipe.identifier.isEmpty() || swipe.identifier.contains(QLatin1Char(','))) {
        throw VbError(vberr::InvalidProcedureCall, source(member),
                      QStringLiteral("The staff identifier '%1' cannot stand in a sync file "
                                     "line (it is empty or holds a comma).")
                          .arg(shownText(swipe.identifier)));
    }
    if (swipe.ordinal < 1 || swipe.ordinal > SyncSwipe::maximumOrdinal) {
        throw VbError(vberr::InvalidProcedureCall, source(member),
                      QStringLiteral("The swipe of '%1' at %2 cannot stand in a sync file line: "
                                     "it would be swipe %3 of its second, and a day holds at "
                                     "most %4 swipes.")
                          .arg(shownText(swipe.identifier), shownText(swipe.time))
                          .arg(swipe.ordinal)
                          .arg(SyncSwipe::maximumOrdinal));
    }
    if (breaksLine(swipe.time)) {
        throw VbError(vberr::InvalidProcedureCall, source(member),
                      QStringLiteral("The swipe time '%1' cannot stand in a sync file line.")
                          .arg(shownText(swipe.time)));
    }
}

QByteArray SyncFileWriter::lineBytes(const SyncSwipe &swipe)
{
    // A person reads these files too (cat, less): an identifier a card
    // reader or a time recorder sent is written as the log shows it, so
    // its escape sequences neither clear nor retitle a terminal. A UserID,
    // a card of digits, a name in any script are written as they stand.
    QByteArray line = shownText(swipe.identifier).toUtf8() + ','
                      + QByteArray::number(swipe.dayNumber) + ',' + shownText(swipe.time).toUtf8()
                      + ',';
    if (swipe.ordinal > 1)
        line += QByteArray::number(swipe.ordinal) + ',';
    return line + QByteArray::number(swipe.code) + "\r\n";
}

void SyncFileWriter::create(const QString &folder, const QDate &date, QString *linksPassed)
{
    if (linksPassed)
        linksPassed->clear();
    const char *member = "create";
    close();
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.isDir()) {
        throw VbError(vberr::PathNotFound, source(member),
                      QStringLiteral("Path not found: the sync file folder '%1' does not "
                                     "exist.")
                          .arg(folder));
    }
    const QString base = QDir(folder).absolutePath();
    PassedLinks links;
    for (int n = 1;; ++n) {
        const QString path = base + QLatin1Char('/') + fileName(date, n);
        // Swipes name staff and their hours: the owner's alone, or the
        // sharing group's in a set-group-ID folder, whatever the umask.
        QString why;
        if (openPrivateFile(m_file, path, PrivateOpen::CreateNew, &why)) {
            m_path = path;
            break;
        }
        // A name held by a file, a folder or even a dangling link is not free.
        const QFileInfo taken(path);
        links.note(path);
        if (!taken.exists() && !taken.isSymLink()) {
            throw VbError(vberr::PathFileAccess, source(member),
                          QStringLiteral("Cannot create the sync file '%1': %2.").arg(path, why));
        }
        if (n == std::numeric_limits<int>::max()) {
            throw VbError(vberr::PathFileAccess, source(member),
                          QStringLiteral("No free sync file name is left in '%1'.").arg(base));
        }
    }
    try {
        writeWhole(headerBytes(), member);
        syncFolder(base);
    } catch (...) {
        // An empty file of ours would only hold the name; a half-written
        // header would not even be a sync file.
        const QString path = m_path;
        m_file.close();
        QFile::remove(path);
        throw;
    }
    if (linksPassed)
        *linksPassed = links.said(QStringLiteral("the new sync file is"), m_path);
}

void SyncFileWriter::append(const SyncSwipe &swipe)
{
    const char *member = "append";
    checkSwipe(swipe, member);
    if (!m_file.isOpen()) {
        throw VbError(vberr::PathFileAccess, source(member),
                      QStringLiteral("No sync file is open."));
    }
    writeWhole(lineBytes(swipe), member, true);
}

void SyncFileWriter::writeWhole(const QByteArray &bytes, const char *member, bool swipeLine)
{
    const qint64 before = m_file.size();
    const qint64 written = m_file.write(bytes);
    // On the disk before the swipe counts as recorded: after a power cut
    // the file ends with whole lines, the last one at most torn.
    if (written == bytes.size() && m_file.flush()) {
        if (swipeLine)
            failpoint("door-line-written");
        if (::fdatasync(m_file.handle()) == 0) {
            if (swipeLine)
                failpoint("door-line-synced");
            return;
        }
        const int error = errno;
        m_file.unsetError();
        m_file.resize(before);
        m_file.seek(before);
        throw VbError(error == ENOSPC || error == EDQUOT ? vberr::DiskFull : vberr::PathFileAccess,
                      source(member),
                      QStringLiteral("Cannot write to the sync file '%1': %2.")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
    }
    const int number =
        writeFailureNumber(m_file, QFileInfo(m_path).absolutePath(), bytes.size());
    const QString why = m_file.errorString();
    // Whatever part of the line reached the file would run into the next one.
    m_file.unsetError();
    m_file.resize(before);
    m_file.seek(before);
    throw VbError(
        number, source(member),
        QStringLiteral("Cannot write to the sync file '%1': %2.").arg(m_path, why));
}

void SyncFileWriter::close()
{
    if (m_file.isOpen())
        m_file.close();
}

void SyncFileWriter::writeFile(const QString &path, const QList<SyncSwipe> &swipes)
{
    QByteArray bytes = headerBytes();
    for (const SyncSwipe &swipe : swipes) {
        checkSwipe(swipe, "writeFile");
        bytes += lineBytes(swipe);
    }
    // Whole or not at all: a file that a reader or a sender picks up is never
    // half written.
    writePrivateFile(path, bytes, QStringLiteral("SyncFileWriter::writeFile"));
}

} // namespace qelm
