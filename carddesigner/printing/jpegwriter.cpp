/*
 * Turns a card picture into JPEG bytes or a file, and reads such bytes back. Saving goes from
 * twips through DibSize to pixels; EncodeJpeg then crops, stamps the resolution and compresses,
 * and the bytes are written last. DecodeJpeg uses that stamp to work out a size in twips. No state
 * is kept between calls.
 */
#include "jpegwriter.h"

#include "platform/twips.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace qelm::cardola::modJpegStuff {

namespace {

constexpr double InchesPerMetre = 39.37007874015748;

[[noreturn]] void notAPicture(const QString &what)
{
    throw VbError(481, QStringLiteral("modJpegStuff"), QStringLiteral("Invalid picture: ") + what);
}

} // namespace

QSize DibSize(double widthTwips, double heightTwips, double twipsPerPixelX, double twipsPerPixelY)
{
    const auto pixels = [](double twips, double perPixel) {
        // At 15 twips per pixel, 3000 twips give 200 - 4 = 196; 60 twips give 0, which is raised
        // to 1.
        const double value = std::nearbyint(twips / perPixel - 4.0);
        return int(std::max(1.0, value));
    };
    return QSize(pixels(widthTwips, twipsPerPixelX), pixels(heightTwips, twipsPerPixelY));
}

qint32 DibBytesPerLine(qint32 width)
{
    // Rounds the row's bits up to whole 32-bit words: a width of 10 gives 351 / 32 = 10 words, or
    // 40 bytes.
    return ((width * 32 + 31) / 32) * 4;
}

QByteArray EncodeJpeg(const QImage &picture, const QSize &size, qint32 JPGQuality, double dpi)
{
    if (picture.isNull())
        notAPicture(QStringLiteral("nothing to write"));
    // What lies beyond the picture is black, as an uncovered bitmap is.
    QImage part =
        picture.copy(0, 0, size.width(), size.height()).convertToFormat(QImage::Format_RGB32);
    // 96 dpi becomes 3780 dots per metre; DecodeJpeg divides a value of 3780 back to 96.01 and
    // rounds it to 96.
    const int perMetre = int(std::lround(dpi * InchesPerMetre));
    part.setDotsPerMeterX(perMetre);
    part.setDotsPerMeterY(perMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // QImageWriter takes -1 as its default quality, so a negative value is raised to 0 instead.
    writer.setQuality(std::clamp(JPGQuality, 0, 100));
    if (!writer.write(part))
        notAPicture(writer.errorString());
    return bytes;
}

void SavePictureAsJpeg(const QString &destFilename, qint32 JPGQuality, const QImage &picture,
                       double widthTwips, double heightTwips, double dpi)
{
    const double perPixel = twipsPerPixel(dpi);
    const QSize size = DibSize(widthTwips, heightTwips, perPixel, perPixel);
    // Encoding is finished before the writer is called, so a picture that fails to encode leaves
    // the target untouched.
    writeWholeFile(destFilename, EncodeJpeg(picture, size, JPGQuality, dpi),
                   QStringLiteral("modJpegStuff::SavePictureAsJpeg"));
}

QImage DecodeJpeg(const QByteArray &bytes, double *widthTwips, double *heightTwips)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImage image = reader.read();
    if (image.isNull())
        notAPicture(reader.errorString());
    const auto twips = [](int pixels, int perMetre) {
        // The file records whole dots per inch; one without a resolution
        // counts as the screen's 96.
        const double dpi = perMetre > 0 ? std::round(perMetre / InchesPerMetre) : 96.0;
        return pixelsToTwips(pixels, dpi);
    };
    // Either size pointer may be null.
    if (widthTwips)
        *widthTwips = twips(image.width(), image.dotsPerMeterX());
    if (heightTwips)
        *heightTwips = twips(image.height(), image.dotsPerMeterY());
    return image;
}

} // namespace qelm::cardola::modJpegStuff
