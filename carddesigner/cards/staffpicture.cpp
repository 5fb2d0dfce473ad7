#include "staffpicture.h"

#include "tracker/services/modimagefunctions.h"

namespace qelm::cardola {

bool hasStaffPicture(const QVariant &imageData)
{
    return !imageData.isNull() && !imageData.toByteArray().isEmpty();
}

QImage staffPicture(const QVariant &imageData)
{
    if (!hasStaffPicture(imageData))
        return QImage();
    // A picture file's bytes; the chunk's trailing 0 byte does not disturb
    // the image readers.
    return modImageFunctions::Chunk2Image(imageData.toByteArray());
}

} // namespace qelm::cardola
