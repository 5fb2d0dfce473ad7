#pragma once

// What every fuzz target shares: a Qt application on the offscreen platform,
// settings and working files in a private folder of the run, and the
// readers' promise checked the same way everywhere.
//
// A reader of outside input may refuse what it is given, and then it raises
// VbError: that is a clean refusal and the run goes on. Anything else it
// throws, a crash, a sanitizer's finding, a hang past libFuzzer's -timeout or
// memory past -rss_limit_mb is a finding.

#include "platform/core/vberror.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace qelm::fuzz {

// Starts the application once; the folder every target may write into.
QString workFolder();

// The input as bytes, and as text read as UTF-8.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Runs the call; a VbError is a refusal and is let go.
template <typename F> void refusalIsClean(F &&call)
{
    try {
        call();
    } catch (const VbError &) {
    }
}

// Writes the input to a file of the work folder; its path.
QString inputFile(const QByteArray &bytes, const QString &name);

// The bytes of every file below a folder, to check that a reader kept within
// its bound on the disk.
qint64 bytesBelow(const QString &folder);

// Ends the run with a finding that names what broke the promise.
[[noreturn]] void broken(const char *promise);

} // namespace qelm::fuzz
