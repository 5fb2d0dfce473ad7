#pragma once

#include <QByteArray>
#include <QImage>

// The pictures of the chunks that staffdb/modimagefunctions.h reads and
// writes (tblImages.ImageData).
namespace qelm::modImageFunctions {

// The picture in the bytes (any format the image plugins read, told by
// content); a null image when they hold none. No temporary file is left
// behind and nothing raises.
QImage Chunk2Image(const QByteArray &Chunk);
// The picture as the bytes of a PNG file followed by one byte 0; a null
// picture gives an empty chunk. Made in memory, so no temporary file is ever
// left behind; a picture that cannot be encoded raises 75.
QByteArray Image2Chunk(const QImage &Picture);

} // namespace qelm::modImageFunctions
