/*
 * Turns file bytes into text and text back into bytes. Reading checks the path, takes the whole
 * content and picks a decoding from a leading mark or, without one, from whether the bytes are
 * valid UTF-8. Writing rebuilds line breaks when asked and hands UTF-8 bytes to writeWholeFile.
 * The line splitter serves both directions: readLines applies it to decoded text, and write uses
 * it to normalise breaks. No state is kept between calls.
 */
#include "textfile.h"

#include "vberror.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qelm {

namespace {

// Windows-1252 at 0x80..0x9F; the five holes keep their C1 code points as
// Windows itself maps them.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Leaves by exception, so the code after a call to it can rely on the checked condition.
[[noreturn]] void fail(int number, const QString &function, const QString &description)
{
    throw VbError(number, QStringLiteral("TextFile::") + function, description);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool TextFile::isValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of something held back for a
    // next chunk, so bytes ending in a lone 0xC3 are not valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result is turned into a QString, so this unused text must
    // stay: without it hasError would have nothing to report.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString TextFile::fromWindows1252(const QByteArray &bytes)
{
    // One UTF-16 unit per byte; the characters start uninitialised, so the loop has to fill each
    // of them.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        // Plain char may be signed, so the byte is made unsigned before it is compared or used as
        // an index. 0x93 takes slot 19, U+201C, while 0xE9 lies outside the table and stays
        // U+00E9.
        const uchar c = uchar(b);
        *out++ = c >= 0x80 && c < 0xA0 ? QChar(cp1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

QString TextFile::decode(const QByteArray &bytes)
{
    // The mark does not settle the matter: a body that is not valid UTF-8 still falls back to
    // Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray body = bytes.mid(3);
        return isValidUtf8(body) ? QString::fromUtf8(body) : fromWindows1252(body);
    }
    // Neither 0xFF nor 0xFE occurs in valid UTF-8, so these marks cannot hide a UTF-8 text.
    // Checked later, such files would end up as Windows-1252.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

// "a\r\n\rb" gives "a", "" and "b": the CR LF pair counts once, and the lone CR closes an empty
// line.
QStringList TextFile::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // After a final break start equals the size and nothing is added; an empty text gives an empty
    // list.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString TextFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(vberr::FileNotFound, QStringLiteral("read"),
             QStringLiteral("File not found: %1").arg(shown(path)));
    if (info.isDir())
        fail(vberr::PathFileAccess, QStringLiteral("read"),
             QStringLiteral("Path/File access error: %1 is a folder, not a file")
                 .arg(shown(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(vberr::PathFileAccess, QStringLiteral("read"),
             QStringLiteral("Path/File access error: %1 cannot be read (%2)")
                 .arg(shown(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, and a broken read may return part of the file, so
    // the error state is checked before decoding.
    if (file.error() != QFileDevice::NoError)
        fail(vberr::PathFileAccess, QStringLiteral("read"),
             QStringLiteral("Path/File access error: %1 cannot be read (%2)")
                 .arg(shown(path), file.errorString()));
    return decode(bytes);
}

QStringList TextFile::readLines(const QString &path)
{
    return splitLines(read(path));
}

void TextFile::write(const QString &path, const QString &text, LineEnding lineEnding)
{
    QString body = text;
    // Splitting drops a final break, so it is put back by hand: "a\nb\n" becomes "a\r\nb" plus
    // "\r\n", while "a\nb" stays without one.
    if (lineEnding == LineEnding::CrLf)
        body = splitLines(text).join(QLatin1String("\r\n"))
            + (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))
                   ? QStringLiteral("\r\n")
                   : QString());

    writeWholeFile(path, body.toUtf8(), QStringLiteral("TextFile::write"));
}

void TextFile::writeLines(const QString &path, const QStringList &lines, LineEnding lineEnding)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        // LF is enough here, since write turns it into CR LF on request. An empty list writes an
        // empty text.
        text += QLatin1Char('\n');
    }
    write(path, text, lineEnding);
}

} // namespace qelm
