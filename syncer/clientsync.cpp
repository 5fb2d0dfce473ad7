#include "clientsync.h"

#include "doorsettled.h"
#include "fennixprotocol.h"
#include "syncfilereader.h"
#include "unstoredledger.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace qelm::fennix {

namespace {

const QString clientsyncSource = QStringLiteral("frmClient::Send");

QString describe(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const VbError *>(&e))
        return error->text();
    return QString::fromLocal8Bit(e.what());
}

// The key the database's marks know a door's file by: DoorSettled::fileKey
// of its first swipe line, read as the import reads it, through the file
// the run opened. Empty for a file of another name, one whose first swipe
// line is not whole yet, and one that cannot be read now (its piece is
// then imported whole, or by its own first line at the file's start).
QString doorFileKey(const QString &name, const QFile &file)
{
    if (!UnstoredLedger::isDoorFileName(name))
        return {};
    return DoorSettled::fileKeyOf(UnstoredLedger::readPath(file.handle()));
}

} // namespace

QString SyncRunResult::problemSummary() const
{
    // Names found in the folder, shown as they may be quoted.
    const auto names = [](const QStringList &list) {
        QStringList shown;
        for (const QString &name : list.mid(0, 3))
            shown << shownText(name);
        if (list.size() <= 3)
            return shown.join(QStringLiteral(", "));
        return QStringLiteral("%1 and %2 more")
            .arg(shown.join(QStringLiteral(", ")))
            .arg(list.size() - 3);
    };
    QStringList parts;
    if (!refused.isEmpty())
        parts << QStringLiteral("%1 refused").arg(names(refused));
    if (notStored > 0)
        parts << QStringLiteral("%1 not stored")
                     .arg(notStored == 1 ? QStringLiteral("1 swipe")
                                         : QStringLiteral("%1 swipes").arg(notStored));
    if (!unreadable.isEmpty())
        parts << QStringLiteral("%1 cannot be read").arg(names(unreadable));
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral("; ")) + QStringLiteral(" (see the log)");
}

QString ClientSync::logPath()
{
    return joinPath(appFolder(), logFileName());
}

QString ClientSync::progressPath()
{
    return joinPath(appFolder(), QStringLiteral("Fennix.progress"));
}

bool ClientSync::qualifies(const QString &fileName)
{
    return fileName.endsWith(QLatin1String("sync"), Qt::CaseSensitive);
}

QStringList ClientSync::listing(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray ClientSync::completeLinesFrom(const QByteArray &data, qint64 offset)
{
    if (offset >= data.size())
        return {};
    const QByteArray rest = data.mid(offset);
    const qsizetype end = std::max(rest.lastIndexOf('\n'), rest.lastIndexOf('\r'));
    return rest.left(end + 1);
}

qint64 ClientSync::lineAt(const QByteArray &data, qint64 offset)
{
    qint64 line = 1;
    const qint64 end = qMin<qint64>(offset, data.size());
    for (qint64 i = 0; i < end; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')))
            ++line;
    }
    return line;
}

namespace {

const QByteArray progressMark = "#FennixProgress 2";

} // namespace

QHash<QString, ClientSync::FileProgress> ClientSync::readProgress()
{
    QHash<QString, FileProgress> progress;
    if (!QFileInfo::exists(progressPath()) && !QFileInfo(progressPath()).isSymLink())
        return progress;
    const QStringList lines =
        TextFile::splitLines(TextFile::decode(readPrivateFile(progressPath(), clientsyncSource)));
    if (lines.isEmpty())
        return progress;
    if (lines.first() != QLatin1String(progressMark)) {
        // An older client's "<bytes>|<name>": no hash, so the offset is trusted.
        for (const QString &line : lines) {
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            bool ok = false;
            const qint64 bytes = line.left(bar).toLongLong(&ok);
            if (bar > 0 && ok)
                progress[line.mid(bar + 1)].offset = bytes;
        }
        return progress;
    }
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() != 7)
            continue;
        FileProgress p;
        bool ok[5] = {};
        p.offset = f[0].toLongLong(&ok[0]);
        p.prefixHash = f[1] == QLatin1String("-") ? QString() : f[1];
        p.seenSize = f[2].toLongLong(&ok[1]);
        p.seenTime = f[3].toLongLong(&ok[2]);
        p.refusedSize = f[4].toLongLong(&ok[3]);
        p.refusedTime = f[5].toLongLong(&ok[4]);
        const QString name = QUrl::fromPercentEncoding(f[6].toLatin1());
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && p.offset >= 0
            && !name.isEmpty())
            progress.insert(name, p);
    }
    return progress;
}

void ClientSync::writeProgress(const QHash<QString, FileProgress> &progress)
{
    QStringList names = progress.keys();
    std::sort(names.begin(), names.end());
    QByteArray bytes = progressMark + "\r\n";
    for (const QString &name : names) {
        const FileProgress &p = progress[name];
        bytes += QByteArray::number(p.offset) + '|'
                 + (p.prefixHash.isEmpty() ? QByteArray("-") : p.prefixHash.toLatin1()) + '|'
                 + QByteArray::number(p.seenSize) + '|' + QByteArray::number(p.seenTime) + '|'
                 + QByteArray::number(p.refusedSize) + '|' + QByteArray::number(p.refusedTime) + '|'
                 + QUrl::toPercentEncoding(name) + "\r\n";
    }
    writePrivateFile(progressPath(), bytes, clientsyncSource);
}

void ClientSync::appendToLog(const QString &name)
{
    // The log names the site's swipe files: its owner's alone (or its
    // group's in a set-group folder), one an older version left open too,
    // and never written through a link in its place.
    QFile log;
    const QByteArray line = name.toUtf8() + "\r\n";
    QString why;
    if (!openPrivateFile(log, logPath(), PrivateOpen::Append, &why)
        || log.write(line) != line.size() || !log.flush()) {
        throw VbError(vberr::PathFileAccess, clientsyncSource,
                      QStringLiteral("%1 cannot be written: %2")
                          .arg(shownText(QDir::toNativeSeparators(logPath())),
                               why.isEmpty() ? log.errorString() : why));
    }
}

SyncRunResult ClientSync::run(const QString &folder, const SendPart &send)
{
    SyncRunResult result;
    QHash<QString, FileProgress> progress;
    bool changed = false;
    try {
        // A log that cannot be kept is said, and the files go all the same:
        // the progress file is what the sending goes by.
        QSet<QString> logged;
        QString logProblem;
        try {
            // Read and added to only as a file of its own: a link in its
            // place is neither read nor written through.
            QFile log;
            QString why;
            if (!openPrivateFile(log, logPath(), PrivateOpen::Append, &why))
                throw VbError(vberr::PathFileAccess, clientsyncSource,
                              QStringLiteral("%1 is neither read nor written: %2")
                                  .arg(shownText(QDir::toNativeSeparators(logPath())), why));
            log.close();
            const QByteArray bytes = readPrivateFile(logPath(), clientsyncSource);
            for (const QString &line : TextFile::splitLines(TextFile::decode(bytes)))
                logged.insert(line);
        } catch (const VbError &e) {
            logProblem = e.description();
            result.problems << logProblem;
        }
        progress = readProgress();

        for (const QString &name : listing(folder)) {
            if (!qualifies(name))
                continue;
            const bool known = progress.contains(name);
            // Logged before this client kept its progress: sent whole.
            if (logged.contains(name) && !known)
                continue;
            FileProgress record = progress.value(name);
            const QFileInfo info(joinPath(folder, name));
            const qint64 size = info.size();
            const qint64 time = info.lastModified().toMSecsSinceEpoch();
            if (record.refusedSize == size && record.refusedTime == time)
                continue; // refused as it stands; said when it was refused
            // Only a file of the folder's own is sent: a link in the folder
            // may lead to any file of the user's, and what it leads to is
            // neither read nor sent.
            QFile file;
            QString why;
            if (!openPrivateFile(file, info.filePath(), PrivateOpen::Read, &why)) {
                result.unreadable << name;
                result.problems << QStringLiteral("%1 is not sent: %2")
                                       .arg(shownText(QDir::toNativeSeparators(info.filePath())),
                                            why);
                continue;
            }
            const QByteArray data = file.readAll();
            const bool readWhole = file.error() == QFileDevice::NoError;
            const QString readError = file.errorString();
            const QString fileKey = readWhole ? doorFileKey(name, file) : QString();
            file.close();
            if (!readWhole) {
                result.unreadable << name;
                result.problems << QStringLiteral("%1 cannot be read: %2")
                                       .arg(shownText(QDir::toNativeSeparators(info.filePath())),
                                            readError);
                continue;
            }

            // What was acknowledged must still be the file's start; a file
            // made again under the name goes whole (the server's journal and
            // the import's no-doubles rule keep that safe).
            qint64 offset = record.offset;
            if (offset > data.size()
                || (!record.prefixHash.isEmpty()
                    && protocol::sha256Hex(data.left(offset)) != record.prefixHash))
                offset = 0;
            // Unchanged since the last run: finished, the last line goes
            // even without its line break. Otherwise the capture core may be
            // writing it, and only complete lines go.
            const bool steady = data.size() == size;
            const bool finished =
                known && steady && record.seenSize == size && record.seenTime == time;
            const QByteArray piece = finished ? data.mid(offset) : completeLinesFrom(data, offset);
            record.seenSize = steady ? size : -1;
            record.seenTime = steady ? time : -1;
            record.refusedSize = record.refusedTime = -1;
            if (known && piece.isEmpty()) {
                record.offset = offset;
                record.prefixHash = protocol::sha256Hex(data.left(offset));
                progress.insert(name, record);
                changed = true;
                continue;
            }

            SendReceipt receipt;
            try {
                receipt = send({name, offset, lineAt(data, offset), piece, fileKey});
            } catch (const FileRefused &e) {
                record.refusedSize = size;
                record.refusedTime = time;
                progress.insert(name, record);
                changed = true;
                result.refused << name;
                result.problems << QStringLiteral("%1 is set aside until it changes. %2")
                                       .arg(shownText(name), e.description());
                continue;
            }
            record.offset = offset + piece.size();
            if (finished && !piece.isEmpty() && piece.back() != '\n' && piece.back() != '\r') {
                // The import names a last line without its end and stores it
                // not: the place stays at its start, so the line goes whole
                // if it is ever finished, and as it stands it is not sent
                // again.
                record.offset = offset + completeLinesFrom(data, offset).size();
                record.refusedSize = size;
                record.refusedTime = time;
            }
            record.prefixHash = protocol::sha256Hex(data.left(record.offset));
            progress.insert(name, record);
            writeProgress(progress);
            changed = false;
            if (!logged.contains(name) && logProblem.isEmpty()) {
                try {
                    appendToLog(name);
                } catch (const VbError &e) {
                    logProblem = e.description();
                    result.problems << logProblem;
                }
                logged.insert(name);
            }
            result.sent << name;
            result.notStored += qMax<qint64>(0, receipt.notStored);
            if (receipt.notStored > 0) {
                result.problems << (receipt.notStoredText.isEmpty()
                                        ? QStringLiteral("%1: %2 swipes were not stored.")
                                              .arg(shownText(name))
                                              .arg(receipt.notStored)
                                        : receipt.notStoredText);
            }
            if (!receipt.notice.isEmpty())
                result.problems << receipt.notice;
        }
        if (changed)
            writeProgress(progress);
    } catch (const std::exception &e) {
        result.error = describe(e);
        if (changed) {
            try {
                writeProgress(progress);
            } catch (const std::exception &) {
                // The run's own failure is the one to report.
            }
        }
    }
    return result;
}

} // namespace qelm::fennix
