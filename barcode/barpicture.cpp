/*
 * Lays the bars out in memory first, as the picture's size depends on where they end, then sizes
 * the picture and paints bars and caption, reckoning in pixels and converting by px.
 */
#include "barpicture.h"

#include "barcodevectorizer.h"

#include <platform/imagesurface.h>
#include <platform/core/vberror.h>
#include <platform/twips.h>

#include <cmath>

namespace qelm {

namespace {

constexpr double left = 12; // pixels before the first module: the quiet zone
constexpr double top = 10;
constexpr double quietZone = 10;

} // namespace

ImageSurface &BarPicture::destination(const QVariant &zObj, const QString &source)
{
    ImageSurface *picture =
        zObj.canConvert<ImageSurface *>() ? zObj.value<ImageSurface *>() : nullptr;
    // Covers both a value of another type and a held null pointer.
    if (!picture) {
        throw VbError(vberr::ObjectRequired, source,
                      QStringLiteral("Object required: the barcode needs a picture to draw on"));
    }
    return *picture;
}

void BarPicture::draw(ImageSurface &picture, const BarcodeEncoding &encoding, qint16 zBarH,
                      const QString &text)
{
    const double px = twipsPerPixel(picture.dpi());
    const double barHeight = zBarH * 10.0;
    picture.setBackColor(0xFFFFFF);
    const double textWidth = picture.textWidth(text) / px;
    const double textHeight = picture.textHeight(text) / px;

    BarcodeDrawing drawing;
    const double end = BarcodeVectorizer::appendBars(drawing, encoding, left * px, px, top * px,
                                                     (top + barHeight) * px)
                       / px;
    // A zBarH of 0 or less leaves no bars and lastBarRight() at 0, so the end of the modules
    // stands in.
    const double lastBar = drawing.bars().isEmpty() ? end : drawing.lastBarRight() / px;
    const double textX = qMax(0.0, (end + 20) / 2 - textWidth / 2);
    const double width = qMax(lastBar + quietZone, textX + textWidth);
    // With zBarH 5 the bars span 10 to 60, the caption starts at 65 and 10 pixels stay below it;
    // ceil keeps a fractional edge inside.
    picture.setSize(std::ceil(width) * px, std::ceil(25 + barHeight + textHeight) * px);

    for (const BarcodePrimitive &bar : drawing.bars()) {
        const QRectF &r = bar.rect;
        picture.filledBox(r.left(), r.top(), r.right(), r.bottom(), 0x000000);
    }
    picture.currentX = textX * px;
    picture.currentY = (barHeight + 15) * px;
    picture.printText(text);
}

} // namespace qelm
