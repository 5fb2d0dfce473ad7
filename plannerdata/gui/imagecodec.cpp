/*
 * Turns image bytes into QImage values and back with Qt's image reader and writer. decode stores
 * the detected format as the image's "format" text and encode reads it back, so a picture decoded
 * from jpeg is written as jpeg again. No state is kept between calls.
 */
#include "imagecodec.h"

#include "platform/core/componentregistry.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

QELM_REGISTER_COMPONENT("Qelm_PlrCore.PictureCodec", qelm::plr::ImageCodec)

namespace qelm::plr {

ImageCodec::ImageCodec(QObject *parent) : QObject(parent) {}

bool ImageCodec::canRead(const QByteArray &bytes) const
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    return reader.canRead();
}

bool ImageCodec::isPicture(const QVariant &value) const
{
    return value.canConvert<QImage>();
}

bool ImageCodec::encode(const QVariant &picture, QByteArray &bytes, QString &error) const
{
    const QImage image = picture.value<QImage>();
    // A null image counts as success: bytes and error stay as the caller passed them.
    if (image.isNull())
        return true;
    const QString format = image.text(QStringLiteral("format"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.isEmpty() ? QByteArray("png") : format.toLatin1());
    if (writer.write(image))
        return true;
    error = writer.errorString();
    return false;
}

QVariant ImageCodec::decode(const QByteArray &bytes, QString &error) const
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // Asked before read() uses up the buffer, because detection looks at the bytes still to be
    // read.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return QVariant();
    }
    image.setText(QStringLiteral("format"), QString::fromLatin1(format));
    return image;
}

} // namespace qelm::plr
