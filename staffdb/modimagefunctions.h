#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures kept as a file's bytes in a database field (tblImages.ImageData).
// The staff library and the tracker library both read pictures through here.
namespace qelm::modImageFunctions {

// Writes the bytes, exactly and with no header, to a new temporary file
// ("~....tmp" in the user's private temporary folder) and answers its path.
// Failures reach the caller.
QString Chunk2File(const QByteArray &Chunk);
// The picture in the bytes (any format the image plugins read, told by
// content); a null image when they hold none. No temporary file is left
// behind and nothing raises.
QImage Chunk2Image(const QByteArray &Chunk);

// The file's bytes followed by one byte 0; an empty file gives an empty
// chunk. With KillAfter the file is deleted once read (never an empty one).
// A file that cannot be read raises 53 or 75.
QByteArray File2Chunk(const QString &Path, bool KillAfter);
// The picture as the bytes of a PNG file followed by one byte 0; a null
// picture gives an empty chunk. Made in memory, so no temporary file is ever
// left behind; a picture that cannot be encoded raises 75.
QByteArray Image2Chunk(const QImage &Picture);

} // namespace qelm::modImageFunctions
