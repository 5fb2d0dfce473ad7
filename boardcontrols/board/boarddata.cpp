/*
 * Runs fixed SELECT statements on the caller's connection and copies the rows into plain values
 * that outlive the query. Columns are read by position, so each SELECT list and its value()
 * indexes must change together.
 */
#include "boarddata.h"

#include <platform/core/connection.h>

#include <QSqlQuery>

namespace qelm::boarddata {

QStringList staffNames(db::Connection &connection)
{
    QSqlQuery q = connection.query(QStringLiteral("SELECT UserRealName FROM tblUsers"));
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

std::optional<QString> staffNameForCode(db::Connection &connection, const QString &code)
{
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT tblUsers.UserRealName FROM tblUsers, tblBulletinUserInfo "
                       "WHERE tblUsers.UserID = tblBulletinUserInfo.UserID "
                       "AND tblBulletinUserInfo.BulletinCode = ?"),
        {code});
    if (!q.next())
        return std::nullopt;
    // A null name becomes an empty string here, which still counts as a found holder, unlike
    // nullopt.
    return q.value(0).toString();
}

QList<Destination> destinations(db::Connection &connection)
{
    // A row whose Deleted is null fails this test too and is left out.
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT DestinationName, DestinationDescription, DestinationColor "
                       "FROM tblBulletinDestination WHERE Deleted = 0"));
    QList<Destination> found;
    while (q.next())
        found.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return found;
}

} // namespace qelm::boarddata
