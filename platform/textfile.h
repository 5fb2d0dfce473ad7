#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qelm {

// Text files as the suite reads and writes them: read as UTF-8, or as
// Windows-1252 when the bytes are not valid UTF-8 (old files written on the
// original platform), or as UTF-16 when they start with its byte-order mark;
// written as UTF-8 without a mark, whole or not at all. Failures raise
// VbError 53 (file not found), 76 (folder not found), 75 (path/file access)
// or 61 (disk full) with the path in the description.
class TextFile
{
public:
    enum class LineEnding { AsGiven, CrLf };

    static QString read(const QString &path);
    // Lines split at CR LF, LF or CR; a final line break adds no empty line.
    static QStringList readLines(const QString &path);

    // With CrLf every line break of the text (LF, CR or CR LF) is written as
    // CR LF.
    static void write(const QString &path, const QString &text,
                      LineEnding lineEnding = LineEnding::AsGiven);
    // Each line followed by a line break.
    static void writeLines(const QString &path, const QStringList &lines,
                           LineEnding lineEnding = LineEnding::AsGiven);

    static QString decode(const QByteArray &bytes);
    static bool isValidUtf8(const QByteArray &bytes);
    static QString fromWindows1252(const QByteArray &bytes);
    static QStringList splitLines(const QString &text);
};

} // namespace qelm
