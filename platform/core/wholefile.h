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

// The same for a file only its owner may read and write (0600): the new file
// has those rights from its first byte, before it takes the old one's place.
void writeOwnerOnlyFile(const QString &path, const QByteArray &bytes,
                        const QString &source = QStringLiteral("writeOwnerOnlyFile"));

// The same for a file of staff data (swipes, a log, a report's work file):
// its owner's alone (0600), or its group's as well (0660) in a set-group-ID
// folder (privateFileMode), from its first byte whatever the umask. A
// symbolic link in its place is refused (75), never written through.
void writePrivateFile(const QString &path, const QByteArray &bytes,
                      const QString &source = QStringLiteral("writePrivateFile"));

// The same for a file in a folder that others may write in (a set-group-ID
// folder a group shares): whatever stands at the path (a symbolic link, a
// file) is replaced, never written through or followed, and the new file is
// made beside it by an exclusive create, so nothing outside the folder is
// ever touched (writePrivateFile refuses a link instead). The new file is
// "<path>.XXXXXX" until it is renamed into place.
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
