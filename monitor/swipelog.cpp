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

QString swipeDayFull(const QString &data, Reader reader, const QDateTime &readAt)
{
    return QStringLiteral("Not Stored, the Day is Full (") + data + QStringLiteral(") - ")
           + modGeneral::timeText(readAt) + ending(reader);
}

QString swipeRefused(const QString &data, Reader reader, const QDateTime &readAt,
                     const QString &why)
{
    // The first line of the database's words; the program's log has them all.
    const QString first = why.section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringLiteral("Not Stored, Database Error (") + data + QStringLiteral(") - ")
           + modGeneral::timeText(readAt) + ending(reader)
           + (first.isEmpty() ? QString() : QStringLiteral(": ") + first);
}

QString databaseAway(const QString &why)
{
    const QString first = why.section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringLiteral("The database cannot be reached: swipes are kept in the sync file "
                          "and stored as soon as it answers again (")
           + first + QStringLiteral(") - ") + modGeneral::nowText();
}

QString databaseBack()
{
    return QStringLiteral("The database answers again: the waiting swipes are stored in turn - ")
           + modGeneral::nowText();
}

QString earlierWaiting(const QStringList &files, qint64 swipes)
{
    return QStringLiteral("An earlier run left %1 swipe(s) not yet stored in %2: they are "
                          "stored now - ")
               .arg(swipes)
               .arg(files.join(QStringLiteral(", ")))
           + modGeneral::nowText();
}

QString waitingCount(qint64 swipes)
{
    return swipes > 0 ? QStringLiteral("%1 swipe(s) wait for the database").arg(swipes) : QString();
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
    writePrivateFile(logFile, bytes, QStringLiteral("frmMain::WriteSwipeLog"));
}

} // namespace qelm::glimmet::SwipeLog
