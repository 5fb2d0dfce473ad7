#pragma once

// The door simulation's own reader of a swipe sync file, by the rules a site
// reads in docs/site.md (Card readers) and nothing of the suite's readers:
// UTF-8, CR LF; the lines QELM_SYNC_FILE and ########### first; then one
// swipe a line, <staff>,<day>,<time>,<code> or <staff>,<day>,<time>,<n>,<code>,
// blanks around a field passed over, the day whole days since 1980-01-01,
// the time hh:mm:ss, n the digits of 1 to 50, the code 1 (in, the external
// reader) or 2 (out, the internal one). A last line without its line end is
// being written or was cut off: never a swipe.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qelm::doorsim {

struct SyncLine
{
    qint64 number = 0; // the file's line, its first line 1
    QString text;
    QString identifier;
    qint32 day = 0;
    QString time;
    int ordinal = 1;
    int code = 0;

    // When the door read it, by its own clock, to the second.
    QDateTime readAt() const
    {
        return QDateTime(QDate(1980, 1, 1).addDays(day),
                         QTime::fromString(time, QStringLiteral("HH:mm:ss")));
    }
};

struct SyncFileRead
{
    QList<SyncLine> lines;
    QString fault; // a whole line that is no swipe, or a file that is no sync file
};

inline SyncFileRead readDoorSyncFile(const QString &path)
{
    SyncFileRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.fault = QStringLiteral("cannot be opened: %1").arg(file.errorString());
        return read;
    }
    const QByteArray bytes = file.readAll();
    QList<QByteArray> parts = bytes.split('\n');
    // What follows the last line end: a line being written, or none.
    parts.removeLast();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qint64 number = i + 1;
        QByteArray raw = parts.at(i);
        if (!raw.endsWith('\r')) {
            read.fault = QStringLiteral("line %1 ends without CR LF").arg(number);
            return read;
        }
        raw.chop(1);
        const QString text = QString::fromUtf8(raw);
        if (number == 1 || number == 2) {
            if (text != (number == 1 ? QStringLiteral("QELM_SYNC_FILE")
                                     : QStringLiteral("###########"))) {
                read.fault = QStringLiteral("line %1 is not the sync file's: \"%2\"")
                                 .arg(number)
                                 .arg(text);
                return read;
            }
            continue;
        }
        QStringList fields = text.split(QLatin1Char(','));
        for (QString &field : fields)
            field = field.trimmed();
        bool ok = fields.size() == 4 || fields.size() == 5;
        SyncLine line;
        line.number = number;
        line.text = text;
        if (ok) {
            line.identifier = fields.at(0);
            ok = !line.identifier.isEmpty() && digits.match(fields.at(1)).hasMatch()
                 && clock.match(fields.at(2)).hasMatch();
            line.day = fields.at(1).toInt();
            line.time = fields.at(2);
            const QString &code = fields.last();
            ok = ok && (code == QLatin1String("1") || code == QLatin1String("2"));
            line.code = code.toInt();
            if (ok && fields.size() == 5) {
                line.ordinal = fields.at(3).toInt();
                ok = digits.match(fields.at(3)).hasMatch() && line.ordinal >= 1
                     && line.ordinal <= 50;
            }
        }
        if (!ok) {
            read.fault = QStringLiteral("line %1 is no swipe: \"%2\"").arg(number).arg(text);
            return read;
        }
        read.lines << line;
    }
    return read;
}

// A door's file names, <yyyyMMdd>-<n>.sync, in the order the door made
// them: by day, then by n as a number.
inline bool doorFileBefore(const QString &a, const QString &b)
{
    const auto key = [](const QString &name) {
        const QString stem = name.section(QLatin1Char('.'), 0, 0);
        return std::pair{stem.section(QLatin1Char('-'), 0, 0),
                         stem.section(QLatin1Char('-'), 1).toLongLong()};
    };
    return key(a) < key(b);
}

} // namespace qelm::doorsim
