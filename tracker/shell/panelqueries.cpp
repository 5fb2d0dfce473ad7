#include "panelqueries.h"

#include "platform/connection.h"

#include <QSqlQuery>

namespace qelm {

namespace {

QList<KeyedName> keyedNames(db::Connection &database, const QString &sql,
                            const QVariantList &params = {})
{
    QList<KeyedName> rows;
    QSqlQuery q = database.query(sql, params);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

} // namespace

QList<KeyedName> PanelQueries::staffOfCompany(db::Connection &database, const QString &companyId)
{
    return keyedNames(
        database,
        QStringLiteral("SELECT tblUsers.UserID, tblUsers.UserRealName FROM tblUsers "
                       "INNER JOIN tblTrackerUserInfo "
                       "ON tblUsers.UserID = tblTrackerUserInfo.UserID "
                       "INNER JOIN tblDepartment "
                       "ON tblDepartment.DepartmentID = tblTrackerUserInfo.DepartmentID "
                       "WHERE COALESCE(tblTrackerUserInfo.LeavingCode, 0) = 0 "
                       "AND COALESCE(tblUsers.UserDeleted, 0) = 0 "
                       "AND tblDepartment.CompanyID = ? "
                       "ORDER BY tblUsers.UserRealName, tblUsers.UserID"),
        {companyId});
}

QList<KeyedName> PanelQueries::allStaff(db::Connection &database)
{
    return keyedNames(database, QStringLiteral("SELECT UserID, UserRealName FROM tblUsers "
                                               "ORDER BY UserRealName, UserID"));
}

QList<KeyedName> PanelQueries::departmentsOfCompany(db::Connection &database,
                                                    const QString &companyId)
{
    return keyedNames(database,
                      QStringLiteral("SELECT DepartmentID, DepartmentName FROM tblDepartment "
                                     "WHERE CompanyID = ? AND COALESCE(DepartmentDeleted, 0) = 0 "
                                     "ORDER BY DepartmentName"),
                      {companyId});
}

std::optional<int> PanelQueries::latestSwipeDay(db::Connection &database)
{
    const QVariant latest =
        database.scalar(QStringLiteral("SELECT MAX(SwipeDate1) FROM tblRoster"));
    if (!latest.isValid() || latest.isNull())
        return std::nullopt;
    return latest.toInt();
}

QDate PanelQueries::timeSheetStart(const QDate &latest)
{
    return latest.addDays(-latest.dayOfWeek());
}

} // namespace qelm
