#include "doorsettled.h"

#include "staffbookkeeping.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>

namespace qelm {

namespace {

// Set on a connection once its database is known to keep the marks.
constexpr const char *doorSettledKeptProperty = "qelmDoorSettledKept";

} // namespace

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
    if (!there && !connection.inTransaction()) {
        // A role that may not make tables leaves the door its list alone.
        try {
            StaffBookkeeping::ensureDoorSettled(connection);
            there = true;
        } catch (const std::exception &) {
        }
    }
    if (there)
        connection.setProperty(doorSettledKeptProperty, true);
    return there;
}

void DoorSettled::record(db::Connection &connection, const Mark &mark, const QString &door)
{
    connection.execute(
        QStringLiteral("INSERT INTO tblDoorSettled (FileName, FileKey, SettledLine, "
                       "SettledBytes, Door, SettledAt) VALUES (?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (FileName, FileKey) DO UPDATE SET "
                       "SettledLine = excluded.SettledLine, SettledBytes = excluded.SettledBytes, "
                       "Door = excluded.Door, SettledAt = excluded.SettledAt "
                       "WHERE tblDoorSettled.SettledLine < excluded.SettledLine"),
        {mark.fileName, mark.fileKey, mark.line, mark.bytes, door,
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

QList<DoorSettled::Mark> DoorSettled::marks(db::Connection &connection)
{
    QList<Mark> marks;
    QSqlQuery q = connection.query(QStringLiteral(
        "SELECT FileName, FileKey, SettledLine, SettledBytes FROM tblDoorSettled"));
    while (q.next())
        marks.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(),
                      q.value(3).toLongLong()});
    q.finish();
    return marks;
}

} // namespace qelm
