#pragma once

#include "syncfilewriter.h"

#include "platform/core/textfile.h"

#include <QString>

#include <optional>

namespace qelm {

// Reads a swipe sync file as a stream, one line at a time, so that a reader
// never holds the whole file. Any file with the extension ".sync" is one; a
// line equal to either header line is passed over wherever it stands (files
// may be joined end to end), and so is a blank line. Every other line should
// be a swipe; checkRecord says whether it is.
class SyncFileReader
{
public:
    static QString fileMark() { return QStringLiteral("QELM_SYNC_FILE"); }
    static QString separatorLine() { return QStringLiteral("###########"); }
    static QString extension() { return QStringLiteral(".sync"); }
    // Far longer than any swipe; a longer line is not read whole.
    static constexpr qsizetype maximumLineLength = 1024;

    // Exact, whole-line comparison: a header with a trailing blank is no
    // header.
    static bool isHeaderLine(const QString &line);

    // A line with its number in the file (from 1, header and blank lines
    // counted), so that messages can say where it stands.
    struct NumberedLine
    {
        qint64 number = 0;
        QString text;
        bool truncated = false; // longer than maximumLineLength: text is its start
        // No line break ends it: the file's last line, cut off when its
        // writer stopped (a power cut) or written without its line end.
        bool unterminated = false;
    };

    // Raises 53 when there is no file at the path, 75 when it cannot be read.
    explicit SyncFileReader(const QString &path);
    // The next line that should be a swipe; false at the end of the file.
    // Lines end at CR LF, LF or CR; each is read as UTF-8, or as
    // Windows-1252 when it is not valid UTF-8. Raises 75 on a read failure.
    bool next(NumberedLine &line);

    // Checks and cuts one line: four fields joined by commas, a staff
    // identifier, a day number that is a date from 2 January 1980 to
    // 31 December 9999 (a fraction rounds halves to even), a time of day
    // "hh:mm:ss" and a swipe code 1 or 2; blanks around a field are dropped.
    // A line of five fields carries the swipe's ordinal within its second
    // before the code: digits of a whole number from 1 to
    // SyncSwipe::maximumOrdinal (a sign, a fraction, text or an empty field
    // is no ordinal). A line of four fields is ordinal 1; any other number
    // of fields is no swipe. Nothing, and the reason in why, when the line
    // is no swipe. Whether the line was ended is the caller's to judge.
    static std::optional<SyncSwipe> checkRecord(const NumberedLine &line, QString *why);
    // The first 80 characters of a line, for messages; a run of zero bytes
    // (a zero-filled end of a file) is told by its length.
    static QString excerpt(const QString &line);

private:
    TextFile::LineReader m_reader;
};

} // namespace qelm
