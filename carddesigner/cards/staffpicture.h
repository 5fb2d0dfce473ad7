#pragma once

#include <QImage>
#include <QVariant>

namespace qelm::cardola {

// The staff photograph of a tblImages.ImageData value, as read from a
// record: a null picture when the value is Null or empty or holds no
// readable picture. The one place the card library reads that column, so it
// follows the staff records' own reader of the column.
QImage staffPicture(const QVariant &imageData);

} // namespace qelm::cardola
