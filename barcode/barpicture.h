#pragma once

#include "barcodeencoding.h"

#include <platform/imagesurface.h>

#include <QVariant>

namespace qelm {

// The drawing of Bar39 and Bar128: one pixel a module into a picture that is
// resized to hold the bars, both quiet zones and the text under them.
class BarPicture
{
public:
    // The picture a caller handed in: an ImageSurface pointer. Raises 424
    // for anything else.
    static ImageSurface &destination(const QVariant &zObj, const QString &source);
    static void draw(ImageSurface &picture, const BarcodeEncoding &encoding, qint16 zBarH,
                     const QString &text);
};

} // namespace qelm

Q_DECLARE_METATYPE(qelm::ImageSurface *)
