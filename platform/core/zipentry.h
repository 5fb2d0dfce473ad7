#pragma once

#include <QDateTime>
#include <QString>

namespace qelm {

// Unix time field (Info-ZIP "UT"): keeps the modification time to the second and free of
// time zones, where the DOS time of the entry header has two-second steps in local time.
inline constexpr quint16 zipUnixTimeField = 0x5455;

// One entry of a zip archive as ZipReader lists it.
struct ZipEntry
{
    QString name;    // as stored: '/'-separated, folders end with '/'
    qint64 size = 0; // uncompressed bytes
    qint64 compressedSize = 0;
    QDateTime modified; // exact when the archive keeps Unix times, else to 2 seconds
    quint32 crc = 0;
    bool isFolder = false;
    bool isEncrypted = false;
    bool isSymLink = false; // made from a symbolic link; never extracted
};

} // namespace qelm
