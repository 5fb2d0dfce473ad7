#pragma once

#include "syncfilewriter.h"

#include <QString>
#include <QStringList>

namespace qelm {

// Reads swipe sync files. Any file with the extension ".sync" is one; a line
// equal to either header line is passed over wherever it stands (files may be
// joined end to end), and every other line is a record, empty lines
// included, so the caller decides what a line that cannot be cut means.
class SyncFileReader
{
public:
    static QString fileMark() { return QStringLiteral("QELM_SYNC_FILE"); }
    static QString separatorLine() { return QStringLiteral("###########"); }
    static QString extension() { return QStringLiteral(".sync"); }

    // Exact, whole-line comparison: a header with a trailing blank is a record.
    static bool isHeaderLine(const QString &line);

    // The record lines in file order. Lines end in CR LF; lines ended by a
    // bare LF (a file that passed through another system) are read the same.
    // Text is UTF-8, or Windows-1252 when the bytes are not valid UTF-8.
    // Raises 53 when the file does not exist, 75 when it cannot be read.
    static QStringList recordLines(const QString &path);
    // Splits bytes already read the same way.
    static QStringList recordLinesOf(const QByteArray &bytes);

    // A record line with its number in the file (header lines counted), so an
    // importer can say where a bad line stands.
    struct NumberedLine
    {
        int number = 0;
        QString text;
    };
    static QList<NumberedLine> numberedRecordLinesOf(const QByteArray &bytes);

    // Cuts one record: the staff field before the first comma, the day
    // between the first and the second, the time between the second and the
    // third, the code after the last. Day and code are the leading number of
    // their text (0 when there is none), rounded halves to even. Raises 5 for
    // a line with fewer than three commas, 6 for a day beyond 32 bits or a
    // code beyond 16 bits.
    static SyncSwipe parseRecord(const QString &line);
};

} // namespace qelm
