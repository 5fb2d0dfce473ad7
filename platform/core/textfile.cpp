/*
 * Turns the bytes of text files into strings and writes strings back as UTF-8. There are two ways
 * in: read loads the whole file and hands it to decode, while LineReader pulls it through a buffer
 * chunk by chunk and yields one line per call of next. Both fall back to Windows-1252 line by line
 * through decodeLine. Errors found here leave through fail as a VbError that names the function,
 * and writing goes through writeWholeFile.
 */
#include "textfile.h"

#include "showntext.h"
#include "vberror.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace qelm {

namespace {

// Windows-1252 at 0x80..0x9F; the five holes keep their C1 code points as
// Windows itself maps them.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Never returns, so callers go on below a failed check as if it had passed.
[[noreturn]] void fail(int number, const QString &function, const QString &description)
{
    throw VbError(number, QStringLiteral("TextFile::") + function, description);
}

// A path as messages quote it: a name found in a folder may hold what a
// terminal would act on.
QString shown(const QString &path)
{
    return shownText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace

QString TextFile::fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        // char may be signed; without the cast a byte such as 0x80 would be negative and miss the
        // table. 0x80 gives U+20AC, while 0xE9 lies outside the table and keeps its value, U+00E9.
        const uchar c = uchar(b);
        *out++ = c >= 0x80 && c < 0xA0 ? QChar(cp1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

QString TextFile::decodeLine(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end an error instead of something held for a next
    // call. The error is known only once the result has been converted to a QString, so hasError
    // is asked after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? fromWindows1252(bytes) : text;
}

QString TextFile::decode(const QByteArray &bytes)
{
    // Tested before UTF-8: neither mark is valid UTF-8, so such a file would otherwise end up as
    // Windows-1252.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    {
        QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = whole.decode(body);
        if (!whole.hasError())
            return text;
    }
    // Each line on its own: an old line in a file that is otherwise UTF-8.
    QString text;
    // Enough for the whole text, as no byte gives more than one UTF-16 unit in either encoding.
    text.reserve(body.size());
    qsizetype start = 0;
    // Bytes can be searched for line breaks before decoding, because each byte of a multi-byte
    // UTF-8 character is 0x80 or above. The breaks are copied as they stand, so CR LF stays CR LF.
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\n' && c != '\r')
            continue;
        text += decodeLine(body.sliced(start, i - start));
        text += QLatin1Char(c);
        start = i + 1;
    }
    text += decodeLine(body.sliced(start));
    return text;
}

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
    // Text left behind the last break is a line too; "a\n\nb" gives "a", "" and "b", and empty
    // text gives no lines.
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
             QStringLiteral("Path/File access error: %1 is a folder, not a file").arg(shown(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(vberr::PathFileAccess, QStringLiteral("read"),
             QStringLiteral("Path/File access error: %1 cannot be read (%2)")
                 .arg(shown(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so without this check part of a file would pass
    // for the whole.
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
    // splitLines drops a final break and join writes breaks only between lines, so the last one is
    // put back: "a\nb\r" becomes "a\r\nb\r\n". Splitting first also keeps an existing CR LF from
    // gaining a second CR.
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
        text += QLatin1Char('\n');
    }
    write(path, text, lineEnding);
}

namespace {

constexpr qsizetype readChunk = 64 * 1024;

// The bytes of a line cut at a length, without a character cut in two.
void cutAtCharacter(QByteArray &bytes)
{
    // Steps back over continuation bytes to the lead byte, whose value tells how long the
    // character should be. E2 82, the start of a three-byte character, has two of its three bytes
    // and is dropped. Left in, it would make the line invalid UTF-8 and decodeLine would read all
    // of it as Windows-1252.
    qsizetype lead = bytes.size() - 1;
    while (lead >= 0 && bytes.size() - lead <= 4 && (uchar(bytes[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0 || uchar(bytes[lead]) < 0xC0)
        return;
    const uchar c = uchar(bytes[lead]);
    const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (bytes.size() - lead < length)
        bytes.truncate(lead);
}

} // namespace

TextFile::LineReader::LineReader(const QString &path) : m_file(path)
{
    const QString function = QStringLiteral("LineReader");
    const QFileInfo info(path);
    if (!info.exists())
        fail(vberr::FileNotFound, function, QStringLiteral("File not found: %1").arg(shown(path)));
    if (info.isDir())
        fail(vberr::PathFileAccess, function,
             QStringLiteral("Path/File access error: %1 is a folder, not a file").arg(shown(path)));
    if (!m_file.open(QIODevice::ReadOnly))
        readFailed();
    // The first chunk is read here so that a UTF-8 mark can be seen and passed over before the
    // first line.
    fill();
    if (m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

TextFile::LineReader::~LineReader() = default;

void TextFile::LineReader::readFailed()
{
    fail(vberr::PathFileAccess, QStringLiteral("LineReader"),
         QStringLiteral("Path/File access error: %1 cannot be read (%2)")
             .arg(shown(m_file.fileName()), m_file.errorString()));
}

bool TextFile::LineReader::fill()
{
    if (m_atEnd)
        return false;
    if (m_pos > 0) {
        // Consumed bytes go before new ones are added, which keeps the buffer small but moves its
        // contents: offsets and data pointers taken before a call of fill no longer hold after it.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const QByteArray chunk = m_file.read(readChunk);
    if (m_file.error() != QFileDevice::NoError)
        readFailed();
    if (chunk.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    m_buffer += chunk;
    return true;
}

bool TextFile::LineReader::next(QString &line)
{
    m_truncated = false;
    m_unterminated = false;
    // Goes round again after a pending LF is dealt with, since that LF may have been the last byte
    // in the buffer. The end is reported only when no byte is left, so a final break adds no empty
    // line.
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill())
            return false;
        if (!m_skipLf)
            break;
        // The LF of a CR LF split between two reads.
        m_skipLf = false;
        if (m_buffer[m_pos] == '\n')
            ++m_pos;
    }

    QByteArray pending;
    const auto keep = [&](QByteArrayView part) {
        // With a maximum of 10 and 8 bytes kept, a part of 5 adds 2 and sets the flag. The rest of
        // the line is still scanned and passed over, so the next call starts at the next line.
        if (m_maximum > 0 && pending.size() + part.size() > m_maximum) {
            part = part.first(std::max<qsizetype>(0, m_maximum - pending.size()));
            m_truncated = true;
        }
        pending += part;
    };
    for (;;) {
        const char *data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype end = m_pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end < size) {
            keep(QByteArrayView(data + m_pos, end - m_pos));
            m_pos = end + 1;
            // When the CR is the buffer's last byte, whether an LF follows is not known yet;
            // m_skipLf leaves that to the next call.
            if (data[end] == '\r') {
                if (m_pos < size)
                    m_pos += data[m_pos] == '\n' ? 1 : 0;
                else
                    m_skipLf = true;
            }
            break;
        }
        keep(QByteArrayView(data + m_pos, size - m_pos));
        m_pos = size;
        // The line has at least one byte here, as the loop above returned false otherwise.
        if (!fill()) {
            m_unterminated = true;
            break;
        }
    }
    if (m_truncated)
        cutAtCharacter(pending);
    line = decodeLine(pending);
    ++m_number;
    return true;
}

} // namespace qelm
