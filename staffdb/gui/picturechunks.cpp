/*
 * Turns stored picture bytes into an image and back. Reading goes through a file made by
 * Chunk2File, while writing stays in a memory buffer.
 */
#include "picturechunks.h"

#include "staffdb/modimagefunctions.h"

#include "platform/core/vberror.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace qelm::modImageFunctions {

QImage Chunk2Image(const QByteArray &Chunk)
{
    QString path;
    try {
        path = Chunk2File(Chunk);
        QImageReader reader(path);
        // The format is told from the bytes, so the file's suffix does not matter.
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        QFile::remove(path);
        return image;
    } catch (const std::exception &) {
        // The path is still empty when Chunk2File itself raised.
        if (!path.isEmpty())
            QFile::remove(path);
        return QImage();
    }
}

QByteArray Image2Chunk(const QImage &Picture)
{
    if (Picture.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Picture.save(&buffer, "PNG")) {
        throw VbError(vberr::PathFileAccess, QStringLiteral("modImageFunctions::Image2Chunk"),
                      QStringLiteral("The picture cannot be saved as PNG."));
    }
    bytes.append('\0');
    return bytes;
}

} // namespace qelm::modImageFunctions
