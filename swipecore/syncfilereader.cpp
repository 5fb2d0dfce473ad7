#include "syncfilereader.h"

#include "platform/textfile.h"
#include "platform/vberror.h"
#include "platform/vbrt.h"

#include <QFile>
#include <QFileInfo>

namespace qelm {

namespace {

QString source(const char *member)
{
    return QStringLiteral("SyncFileReader::") + QString::fromLatin1(member);
}

} // namespace

bool SyncFileReader::isHeaderLine(const QString &line)
{
    return line == fileMark() || line == separatorLine();
}

QStringList SyncFileReader::recordLines(const QString &path)
{
    const char *member = "recordLines";
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        throw VbError(vberr::FileNotFound, source(member),
                      QStringLiteral("File not found: '%1'.").arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw VbError(vberr::PathFileAccess, source(member),
                      QStringLiteral("Cannot read the sync file '%1': %2.")
                          .arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw VbError(vberr::PathFileAccess, source(member),
                      QStringLiteral("Cannot read the sync file '%1': %2.")
                          .arg(path, file.errorString()));
    }
    return recordLinesOf(bytes);
}

QStringList SyncFileReader::recordLinesOf(const QByteArray &bytes)
{
    QStringList lines;
    for (const NumberedLine &line : numberedRecordLinesOf(bytes))
        lines.append(line.text);
    return lines;
}

QList<SyncFileReader::NumberedLine> SyncFileReader::numberedRecordLinesOf(const QByteArray &bytes)
{
    const QString text = TextFile::decode(bytes);
    QList<NumberedLine> lines;
    int number = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        ++number;
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        qsizetype stop = end;
        if (!last && stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        const QString line = text.mid(start, stop - start);
        if (!isHeaderLine(line))
            lines.append({number, line});
        start = end + 1;
    }
    return lines;
}

SyncSwipe SyncFileReader::parseRecord(const QString &line)
{
    const char *member = "parseRecord";
    const qsizetype first = line.indexOf(QLatin1Char(','));
    const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
    const qsizetype third = second < 0 ? -1 : line.indexOf(QLatin1Char(','), second + 1);
    if (third < 0) {
        throw VbError(vberr::InvalidProcedureCall, source(member),
                      QStringLiteral("The sync file line '%1' is not a swipe: it needs four "
                                     "fields separated by commas.").arg(line));
    }
    const qsizetype lastComma = line.lastIndexOf(QLatin1Char(','));
    SyncSwipe swipe;
    swipe.identifier = line.left(first);
    swipe.time = line.mid(second + 1, third - second - 1);
    try {
        swipe.dayNumber = vb::CLng(vb::Val(line.mid(first + 1, second - first - 1)));
        swipe.code = vb::CInt(vb::Val(line.mid(lastComma + 1)));
    } catch (const VbError &e) {
        throw VbError(e.number(), source(member),
                      QStringLiteral("The sync file line '%1' holds a day or a code out of "
                                     "range: %2").arg(line, e.description()));
    }
    return swipe;
}

} // namespace qelm
