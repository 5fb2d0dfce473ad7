#include "carddesigner/cards/staffpicture.h"

#include "staffdb/gui/picturechunks.h"
#include "staffdb/staffpicture.h"

namespace qelm::cardola {

QImage staffPicture(const QVariant &imageData)
{
    // The column's chunk as either backend keeps it: a picture file's bytes
    // and a trailing 0 byte, which does not disturb the image readers.
    const QByteArray chunk = StaffPicture::fromColumn(imageData);
    if (chunk.isEmpty())
        return QImage();
    return modImageFunctions::Chunk2Image(chunk);
}

} // namespace qelm::cardola
