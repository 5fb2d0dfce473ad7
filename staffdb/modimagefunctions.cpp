/*
 * Moves picture bytes between memory and files: Chunk2File writes a byte array to a temporary
 * path, and File2Chunk reads a file back with one zero byte added. The two are not exact inverses,
 * as a non-empty chunk written and read again is one byte longer. Both turn file failures into
 * VbError.
 */
#include "modimagefunctions.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QFileInfo>

namespace qelm::modImageFunctions {

QString Chunk2File(const QByteArray &Chunk)
{
    GeneralFunctions functions;
    QVariant number;
    QVariant text;
    const QString path =
        functions.GetTempFileName(number, text, QStringLiteral("~"), QStringLiteral(".tmp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Chunk) != Chunk.size()
        || !file.flush()) {
        // The reason and the number are taken before close(), which resets the file's error state.
        const QString why = file.errorString();
        const int number = writeFailureNumber(file, QFileInfo(path).absolutePath(), Chunk.size());
        file.close();
        QFile::remove(path);
        throw VbError(number, QStringLiteral("modImageFunctions::Chunk2File"),
                      QStringLiteral("Cannot write '%1': %2").arg(path, why));
    }
    return path;
}

QByteArray File2Chunk(const QString &Path, bool KillAfter)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw VbError(file.exists() ? vberr::PathFileAccess : vberr::FileNotFound,
                      QStringLiteral("modImageFunctions::File2Chunk"),
                      QStringLiteral("Cannot read '%1': %2").arg(Path, file.errorString()));
    }
    QByteArray chunk = file.readAll();
    // readAll has no failure result of its own, so the error state is asked instead, and before
    // close() resets it.
    const bool failed = file.error() != QFileDevice::NoError;
    file.close();
    if (failed) {
        throw VbError(vberr::PathFileAccess, QStringLiteral("modImageFunctions::File2Chunk"),
                      QStringLiteral("Cannot read '%1'").arg(Path));
    }
    if (chunk.isEmpty())
        return chunk;
    chunk.append('\0');
    if (KillAfter)
        QFile::remove(Path);
    return chunk;
}

} // namespace qelm::modImageFunctions
