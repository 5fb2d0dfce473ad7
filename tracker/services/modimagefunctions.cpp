/*
 * Turns picture bytes into an image by way of a temporary file: Chunk2File() writes it, and
 * Chunk2Image() reads it back.
 */
#include "modimagefunctions.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/vberror.h"

#include <QFile>
#include <QImageReader>

namespace qelm::modImageFunctions {

QString Chunk2File(const QByteArray &Chunk)
{
    GeneralFunctions functions;
    QVariant number;
    QVariant text;
    const QString path =
        functions.GetTempFileName(number, text, QStringLiteral("~"), QStringLiteral(".tmp"));
    QFile file(path);
    // Flushing here brings out a buffered write's failure while it can still be reported. An empty
    // chunk passes and gives an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(Chunk) != Chunk.size() || !file.flush()) {
        // The error is read before close(), which can reset it.
        const QString why = file.errorString();
        const bool full = file.error() == QFileDevice::ResourceError;
        file.close();
        QFile::remove(path);
        throw VbError(full ? vberr::DiskFull : vberr::PathFileAccess,
                      QStringLiteral("modImageFunctions::Chunk2File"),
                      QStringLiteral("Cannot write '%1': %2").arg(path, why));
    }
    return path;
}

QImage Chunk2Image(const QByteArray &Chunk)
{
    QString path;
    try {
        path = Chunk2File(Chunk);
        QImageReader reader(path);
        // The name ends in .tmp, which tells the reader nothing about the format.
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        QFile::remove(path);
        return image;
    } catch (const std::exception &) {
        if (!path.isEmpty())
            QFile::remove(path);
        return QImage();
    }
}

} // namespace qelm::modImageFunctions
