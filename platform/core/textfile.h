#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qelm {

// Text files as the suite reads and writes them: read line by line, each
// line as UTF-8, or as Windows-1252 when its bytes are not valid UTF-8 (older
// settings, report and swipe files written on Windows), so one odd byte never
// changes how the other lines read (decodeLine, the one rule for a line of
// outside text: a card reader's, a time recorder's, a sync file's). A whole
// document (read, decode: a settings export, a report file) is read as UTF-16
// when it starts with that byte-order mark, as Windows editors save them; a
// line, and the LineReader's stream of lines, never is. A line ends at CR LF,
// LF or CR. Written as UTF-8 without a mark, whole or not at all. Failures
// raise VbError 53 (file not found), 76 (folder not found), 75 (path/file
// access) or 61 (disk full) with the path in the description.
class TextFile
{
public:
    enum class LineEnding { AsGiven, CrLf };

    // Reads a file as a stream, one line at a time, so that memory does not
    // grow with the file. A final line break adds no empty line. Each line
    // is read by decodeLine alone: bytes FF FE or FE FF at the start are
    // the first line's bytes, not a mark that turns the file into UTF-16
    // (a sync file is never UTF-16, and what it names is kept); a UTF-8
    // mark there, which changes no other byte, is passed over.
    class LineReader
    {
    public:
        // Raises 53 when there is no file at the path, 75 when it cannot be
        // read.
        explicit LineReader(const QString &path);
        ~LineReader();
        LineReader(const LineReader &) = delete;
        LineReader &operator=(const LineReader &) = delete;

        // Lines longer than this many bytes keep only their start, and
        // truncated() says so; 0 (the default) keeps every line whole.
        void setMaximumLineLength(qsizetype bytes) { m_maximum = bytes; }

        // The next line into line; false at the end of the file. Raises 75
        // when the file cannot be read on.
        bool next(QString &line);
        // The number of the line last read, from 1.
        qint64 lineNumber() const { return m_number; }
        bool truncated() const { return m_truncated; }
        // The line last read ended at the end of the file without a line
        // break: the last line of a file whose writer was cut off, or that
        // was written without a final line end.
        bool unterminated() const { return m_unterminated; }

    private:
        bool fill();
        [[noreturn]] void readFailed();

        QFile m_file;
        QByteArray m_buffer;
        qsizetype m_pos = 0;
        bool m_atEnd = false;
        bool m_skipLf = false;
        qsizetype m_maximum = 0;
        qint64 m_number = 0;
        bool m_truncated = false;
        bool m_unterminated = false;
    };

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

    // A whole document: UTF-16 after its byte-order mark, else each line by
    // decodeLine (a UTF-8 mark passed over).
    static QString decode(const QByteArray &bytes);
    // One line's bytes: UTF-8 when valid, else Windows-1252; never UTF-16
    // by a byte-order mark (FF FE is two characters of the line). A UTF-8
    // mark before them, which changes no other byte, is passed over.
    static QString decodeLine(QByteArrayView bytes);
    static QString fromWindows1252(QByteArrayView bytes);
    static QStringList splitLines(const QString &text);
};

} // namespace qelm
