#include "doorsettled.h"

#include "staffbookkeeping.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace qelm {

namespace {

// Set on a connection once its database is known to keep the marks, and
// once it is known to keep the unsettled lines too.
constexpr const char *doorSettledKeptProperty = "qelmDoorSettledKept";
constexpr const char *doorUnsettledKeptProperty = "qelmDoorUnsettledKept";

QString settledAtNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString DoorSettled::linesText(const QList<qint64> &lines)
{
    QStringList words;
    for (const qint64 line : lines)
        words << QString::number(line);
    return words.join(QLatin1Char(','));
}

QList<qint64> DoorSettled::linesOf(const QString &text)
{
    QList<qint64> lines;
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 line = word.trimmed().toLongLong(&ok);
        if (ok && line > 0)
            lines << line;
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

QString DoorSettled::fileKey(qint64 number, const QString &text)
{
    const QByteArray keyed = QByteArray::number(number) + ':' + text.toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(keyed, QCryptographicHash::Sha1).toHex().left(32));
}

QString DoorSettled::doorOf(const QString &folder)
{
    return machineTag() + QLatin1Char(':') + QDir(folder).absolutePath();
}

bool DoorSettled::kept(db::Connection &connection)
{
    if (connection.property(doorSettledKeptProperty).toBool())
        return true;
    bool there = connection.tableExists(StaffBookkeeping::doorSettledTable());
    bool lines = there && StaffBookkeeping::hasDoorUnsettledLines(connection);
    if (!lines && !connection.inTransaction()) {
        // A role that may not make tables (or add a column) leaves the door
        // its list alone (or its marks without unsettled lines).
        try {
            StaffBookkeeping::ensureDoorSettled(connection);
        } catch (const std::exception &) {
            // Another door may have made it meanwhile: the catalogue says.
        }
        there = connection.tableExists(StaffBookkeeping::doorSettledTable());
        lines = there && StaffBookkeeping::hasDoorUnsettledLines(connection);
    }
    if (there) {
        connection.setProperty(doorSettledKeptProperty, true);
        connection.setProperty(doorUnsettledKeptProperty, lines);
    }
    return there;
}

bool DoorSettled::keepsUnsettled(db::Connection &connection)
{
    return kept(connection) && connection.property(doorUnsettledKeptProperty).toBool();
}

void DoorSettled::record(db::Connection &connection, const Mark &mark, const QString &door)
{
    if (!connection.property(doorUnsettledKeptProperty).toBool()) {
        // The mark alone: it stops before the first line not settled.
        const qint64 line =
            mark.unsettled.isEmpty() ? mark.line : std::min(mark.line, mark.unsettled.first() - 1);
        connection.execute(
            QStringLiteral("INSERT INTO tblDoorSettled (FileName, FileKey, SettledLine, "
                           "SettledBytes, Door, SettledAt) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (FileName, FileKey) DO UPDATE SET "
                           "SettledLine = excluded.SettledLine, "
                           "SettledBytes = excluded.SettledBytes, "
                           "Door = excluded.Door, SettledAt = excluded.SettledAt "
                           "WHERE tblDoorSettled.SettledLine < excluded.SettledLine"),
            {mark.fileName, mark.fileKey, line, line == mark.line ? mark.bytes : qint64(0), door,
             settledAtNow()});
        return;
    }
    // At the same line too: a line stored since leaves the unsettled ones.
    const QString unsettled = linesText(mark.unsettled);
    connection.execute(
        QStringLiteral("INSERT INTO tblDoorSettled (FileName, FileKey, SettledLine, "
                       "SettledBytes, Door, SettledAt, UnsettledLines) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (FileName, FileKey) DO UPDATE SET "
                       "SettledLine = excluded.SettledLine, SettledBytes = excluded.SettledBytes, "
                       "Door = excluded.Door, SettledAt = excluded.SettledAt, "
                       "UnsettledLines = excluded.UnsettledLines "
                       "WHERE tblDoorSettled.SettledLine <= excluded.SettledLine"),
        {mark.fileName, mark.fileKey, mark.line, mark.bytes, door, settledAtNow(),
         unsettled.isEmpty() ? QVariant() : QVariant(unsettled)});
}

void DoorSettled::settle(db::Connection &connection, const QString &fileName,
                         const QString &fileKey, qint64 line, qint64 bytes,
                         const QList<qint64> &taken, const QList<qint64> &waiting,
                         const QString &door, const Mark *inTurn)
{
    Mark now{fileName, fileKey, 0, 0, {}};
    if (inTurn)
        now = *inTurn;
    else
        find(connection, fileName, fileKey, &now);
    Mark next = now;
    next.fileName = fileName;
    next.fileKey = fileKey;
    if (line > now.line) {
        next.line = line;
        next.bytes = bytes;
        for (const qint64 number : waiting)
            if (number > now.line && number <= line)
                next.unsettled << number;
    }
    next.unsettled.removeIf([&taken](qint64 number) { return taken.contains(number); });
    std::sort(next.unsettled.begin(), next.unsettled.end());
    next.unsettled.erase(std::unique(next.unsettled.begin(), next.unsettled.end()),
                         next.unsettled.end());
    record(connection, next, door);
}

namespace {

QString doorMarkColumns(db::Connection &connection)
{
    return StaffBookkeeping::hasDoorUnsettledLines(connection)
               ? QStringLiteral("FileName, FileKey, SettledLine, SettledBytes, UnsettledLines")
               : QStringLiteral("FileName, FileKey, SettledLine, SettledBytes, NULL");
}

DoorSettled::Mark doorMarkOf(const QSqlQuery &q)
{
    DoorSettled::Mark mark{q.value(0).toString(),
                           q.value(1).toString(),
                           q.value(2).toLongLong(),
                           q.value(3).toLongLong(),
                           {}};
    // Only lines the mark covers: a line after it is not settled anyway.
    for (const qint64 line : DoorSettled::linesOf(q.value(4).toString()))
        if (line <= mark.line)
            mark.unsettled << line;
    return mark;
}

} // namespace

QList<DoorSettled::Mark> DoorSettled::marks(db::Connection &connection)
{
    QList<Mark> marks;
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT %1 FROM tblDoorSettled").arg(doorMarkColumns(connection)));
    while (q.next())
        marks.append(doorMarkOf(q));
    q.finish();
    return marks;
}

bool DoorSettled::find(db::Connection &connection, const QString &fileName, const QString &fileKey,
                       Mark *mark)
{
    if (!connection.tableExists(StaffBookkeeping::doorSettledTable()))
        return false;
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT %1 FROM tblDoorSettled WHERE FileName = ? AND FileKey = ?")
            .arg(doorMarkColumns(connection)),
        {fileName, fileKey});
    bool found = false;
    while (q.next()) {
        const Mark read = doorMarkOf(q);
        // One row a file; the latest wins should an index be missing.
        if (!found || read.line > mark->line)
            *mark = read;
        found = true;
    }
    q.finish();
    return found;
}

} // namespace qelm
