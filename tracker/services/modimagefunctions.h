#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures kept as a file's bytes in a database field (tblImages.ImageData).
namespace qelm::modImageFunctions {

// Writes the bytes, exactly and with no header, to a new temporary file
// ("~....tmp" in the user's private temporary folder) and answers its path.
// Failures reach the caller.
QString Chunk2File(const QByteArray &Chunk);
// The picture in the bytes (any format the image plugins read, told by
// content); a null image when they hold none. No temporary file is left
// behind and nothing raises.
QImage Chunk2Image(const QByteArray &Chunk);

} // namespace qelm::modImageFunctions
