#pragma once

#include "fxqclient.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace qelm::fennix {

// What one send run did.
struct SyncRunResult
{
    QStringList sent; // names sent in this run, in order
    // Files the server refused (set aside until they change) or that could
    // not be read, and swipes the server did not store: one text each.
    QStringList problems;
    QString error;       // why the run stopped early; empty when it did not
    QStringList refused; // names set aside in this run
    QStringList unreadable;
    qint64 notStored = 0; // swipes the server did not store
    bool anySent() const { return !sent.isEmpty(); }
    // The problems in a few words, for a balloon or the status toast; empty
    // when there were none.
    QString problemSummary() const;
};

// One send run of the client: every file of the folder whose name ends in
// "sync" (exactly, lower case), in name order, that has something not yet
// sent. Fennix.log in the application folder names every file sent, one a
// line; Fennix.progress remembers for each file how many bytes the server
// has acknowledged and the SHA-256 of those bytes (a file made again under
// the same name is sent whole), the size and time it had at the last run
// (a file unchanged since then is finished, and its last line goes even
// without a line break) and the size and time it had when the server refused
// it (it is not offered again until it changes). A file is logged only after
// the server's acknowledgement. A refused file does not stop the run; a
// failure of the link or the server does, and the file goes again next time.
// Each piece goes with the number of its first line and, for a file named as
// a door names its files, the file's key (DoorSettled), so the server imports
// a later piece of a door's file past the database's marks too.
class ClientSync
{
public:
    using SendPart = std::function<SendReceipt(const FilePiece &piece)>;

    static QString logFileName() { return QStringLiteral("Fennix.log"); }
    static QString logPath();
    static QString progressPath();
    static bool qualifies(const QString &fileName);
    // The files of the folder, sorted by name.
    static QStringList listing(const QString &folder);
    // Never raises: a failure stops the run and is named in the result.
    static SyncRunResult run(const QString &folder, const SendPart &send);

    // The complete lines of data from offset on (up to the last line break).
    static QByteArray completeLinesFrom(const QByteArray &data, qint64 offset);
    // The number of the line that starts at offset (lines end at CR LF, LF
    // or CR, as the import reads them).
    static qint64 lineAt(const QByteArray &data, qint64 offset);

    struct FileProgress
    {
        qint64 offset = 0;  // bytes the server acknowledged
        QString prefixHash; // their SHA-256; empty from an older client
        qint64 seenSize = -1;
        qint64 seenTime = -1; // ms since the epoch
        // Not sent again as it stands: refused, or its last line sent
        // without its end (not stored).
        qint64 refusedSize = -1;
        qint64 refusedTime = -1;
    };
    static QHash<QString, FileProgress> readProgress();
    static void writeProgress(const QHash<QString, FileProgress> &progress);

private:
    static void appendToLog(const QString &name);
};

} // namespace qelm::fennix
