#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace qelm::cardola {

// The card picture as a JPEG: what the card picture shows, cut to its size in
// pixels less 4 (as the card printer has always sized it), at a quality of 0
// to 100, with the resolution the picture was drawn at recorded in the file,
// so that its natural size is the card's.
namespace modJpegStuff {

// Pixels of a picture of that size in twips at those twips per pixel, less
// 4 each way, halves to even (never below 1).
QSize DibSize(double widthTwips, double heightTwips, double twipsPerPixelX, double twipsPerPixelY);
// Bytes of one row of a 32-bit bitmap that wide.
qint32 DibBytesPerLine(qint32 width);

// The JPEG bytes of the top-left part of the picture that DibSize gives;
// dpi is the picture's resolution. Raises 481 when the picture cannot be
// encoded.
QByteArray EncodeJpeg(const QImage &picture, const QSize &size, qint32 JPGQuality, double dpi);

// Writes the picture as a JPEG file, whole or not at all (the file as it
// was otherwise); raises the whole-file writer's errors.
void SavePictureAsJpeg(const QString &destFilename, qint32 JPGQuality, const QImage &picture,
                       double widthTwips, double heightTwips, double dpi);

// The JPEG read back at its natural size: the picture, and its size in twips
// from the resolution the file records. Raises 481 for bytes that are no
// picture.
QImage DecodeJpeg(const QByteArray &bytes, double *widthTwips, double *heightTwips);

} // namespace modJpegStuff

} // namespace qelm::cardola
