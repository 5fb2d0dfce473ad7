#pragma once

#include "vberror.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace qelm {

// The one writer of whole files: the new contents go to a file beside the
// target and replace it only once every byte is on disk, so a failure at any
// point (a full disk, a short write that Qt 6.4's QSaveFile does not report)
// leaves the earlier file as it was and no stray file behind. Nothing deletes
// the old file first.
//
// Failures raise VbError with the given source: 76 when the folder does not
// exist, 61 when the disk is full, 75 for anything else (a folder in the
// file's place, no right to write); the description names the path.
//
//     writeWholeFile(path, bytes, QStringLiteral("ctlBarcode::PrintBarcode"));
void writeWholeFile(const QString &path, const QByteArray &bytes,
                    const QString &source = QStringLiteral("writeWholeFile"));

// Files a user names (an export, a saved report) go through writeWholeFile:
// a symbolic link there is the user's own and the file it leads to is
// replaced; a hard link is not written through, its other names keep the
// old bytes. Files of the programs' own folders go through the writers
// below, which never follow a link.

// A file of staff data (swipes, a log, a report's work file): its owner's
// alone (0600), or its group's as well (0660) in a set-group-ID folder
// (privateFileMode), from its first byte whatever the umask. What stands at
// the path must be a regular file with no other name: a symbolic link, a
// hard link, a device or FIFO there is refused (75, naming the path), never
// written through, and left as it is. The new file is made beside the name
// by an exclusive create ("<name>.XXXXXX") and renamed over it, so a link
// put there meanwhile is replaced, never followed.
void writePrivateFile(const QString &path, const QByteArray &bytes,
                      const QString &source = QStringLiteral("writePrivateFile"));

// The same under a name no entry has: the file appears whole or not at all,
// and anything standing at the name (a link included) raises 58, never
// replaced or followed.
void writeNewPrivateFile(const QString &path, const QByteArray &bytes,
                         const QString &source = QStringLiteral("writeNewPrivateFile"));

// The same for a file only its owner may read and write (0600) in any
// folder: a connection file, a password written out.
void writeOwnerOnlyFile(const QString &path, const QByteArray &bytes,
                        const QString &source = QStringLiteral("writeOwnerOnlyFile"));

// The same as writePrivateFile for a file whose place others may take (the
// door's list in a set-group-ID folder a group shares): whatever stands at
// the path (a symbolic or hard link, a file) is replaced without a word,
// never written through or followed.
void replacePrivateFile(const QString &path, const QByteArray &bytes,
                        const QString &source = QStringLiteral("replacePrivateFile"));

} // namespace qelm

namespace qelm {

namespace db {
class Connection;
}

// Whether a write that just failed ran out of room: the device is full, the
// user's quota or the process's file size limit is reached, or the folder has
// less free space than the write needed. Call it straight after the failure,
// while errno still tells. The one place that tells a full disk (error 61)
// from other write failures (75).
bool isDiskFull(const QFileDevice &file, const QString &folder, qint64 needed);
// The same for a failure known by its error number alone.
bool isDiskFull(int systemError, const QString &folder, qint64 needed);
// The same for an error raised on the way: 61 itself, or a database or
// archive that could not write for want of room (SQLite's "database or disk
// is full", PostgreSQL's disk_full, the system's own words for it).
bool isDiskFull(const VbError &error);
// The error as 61 when isDiskFull, else as it is.
VbError asDiskFull(const VbError &error);
// The same for an error of a statement on connection, which also knows the
// system's reason behind SQLite's bare "disk I/O error".
VbError asDiskFull(const VbError &error, db::Connection &connection);
// 61 when isDiskFull, else 75.
int writeFailureNumber(const QFileDevice &file, const QString &folder, qint64 needed);

} // namespace qelm
