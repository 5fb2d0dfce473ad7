#pragma once

#include <QByteArray>
#include <QString>

// Pictures kept as a file's bytes in a database field (tblImages.ImageData).
// The staff library and the tracker library both read pictures through here;
// the pictures themselves are made in staffdb/gui/picturechunks.h.
namespace qelm::modImageFunctions {

// Writes the bytes, exactly and with no header, to a new temporary file
// ("~....tmp" in the user's private temporary folder) and answers its path.
// Failures reach the caller.
QString Chunk2File(const QByteArray &Chunk);

// The file's bytes followed by one byte 0; an empty file gives an empty
// chunk. With KillAfter the file is deleted once read (never an empty one).
// A file that cannot be read raises 53 or 75.
QByteArray File2Chunk(const QString &Path, bool KillAfter);

} // namespace qelm::modImageFunctions
