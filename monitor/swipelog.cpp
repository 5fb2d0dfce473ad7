#include "swipelog.h"

#include "monitor/modgeneral.h"

#include "platform/core/clock.h"
#include "platform/core/wholefile.h"

namespace qelm::glimmet::SwipeLog {

namespace {
QString ending(Reader reader)
{
    return reader == Reader::External ? QStringLiteral(" (External)")
                                      : QStringLiteral(" (Internal)");
}
} // namespace

QString swipeStored(const QString &name, const QString &data, Reader reader,
                    const QDateTime &readAt)
{
    return (name.isEmpty() ? QStringLiteral("Unknown Swipe") : name) + QStringLiteral(" (") + data
           + QStringLiteral(") - ") + modGeneral::timeText(readAt) + ending(reader);
}

QString swipeNotStored(const QString &data, Reader reader, const QDateTime &readAt)
{
    return QStringLiteral("Unrecognised Card Identifier (") + data + QStringLiteral(") - ")
           + modGeneral::timeText(readAt) + ending(reader);
}

QString waitingForWriter()
{
    return QStringLiteral("Waiting for another program writing the database: swipes are kept "
                          "in the sync file and stored in turn - ")
           + modGeneral::nowText();
}

QString switchedOn()
{
    return QStringLiteral("Swipe(s) Switched On - ") + modGeneral::nowText();
}
QString switchedOff()
{
    return QStringLiteral("Swipe(s) Switched Off - ") + modGeneral::nowText();
}

QString databaseChanged(const QString &newPath, const QString &oldPath)
{
    return QStringLiteral("Database Changed to '") + newPath + QStringLiteral("' from '") + oldPath
           + QStringLiteral("'");
}

QString proposedFileName()
{
    return Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(" Swipe Log");
}

QString safeFileName(const QString &name)
{
    QString safe = name.trimmed();
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QString();
    return safe;
}

void WriteSwipeLog(const QString &logFile, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    writeWholeFile(logFile, bytes, QStringLiteral("frmMain::WriteSwipeLog"));
}

} // namespace qelm::glimmet::SwipeLog
