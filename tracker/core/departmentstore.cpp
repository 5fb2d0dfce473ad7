/*
 * Reads and writes tblDepartment rows through the connection the store was given, each call
 * running one statement with bound values. A new department gets its identifier here, before the
 * insert, and later changes find the row by it. Removal only sets DepartmentDeleted, and just the
 * listing filters on that flag, so a removed row can still be updated and its staff still be
 * named.
 */
#include "departmentstore.h"

#include "modgenguid.h"

#include "platform/core/connection.h"

namespace qelm {

QList<DepartmentRow> DepartmentStore::list(const QString &companyId)
{
    QString sql = QStringLiteral("SELECT DepartmentID, DepartmentName, DepartmentDescription "
                                 "FROM tblDepartment WHERE DepartmentDeleted = 0");
    QVariantList params;
    // The condition and its value are added together, as the bound values must match the
    // placeholders in number and order.
    if (!companyId.isEmpty()) {
        sql += QStringLiteral(" AND CompanyID = ?");
        params << companyId;
    }
    // DepartmentID settles the order of departments that share a name.
    sql += QStringLiteral(" ORDER BY DepartmentName, DepartmentID");
    QList<DepartmentRow> rows;
    QSqlQuery q = m_c.query(sql, params);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

QString DepartmentStore::add(const QString &companyId, const QString &name,
                             const QString &description)
{
    const QString id = modGenGUID::GenerateGUID();
    m_c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                               "DepartmentDescription, DepartmentDeleted, CompanyID) "
                               "VALUES (?, ?, ?, 0, ?)"),
                {id, name, description, companyId});
    return id;
}

void DepartmentStore::update(const QString &departmentId, const QString &name,
                             const QString &description)
{
    m_c.execute(QStringLiteral("UPDATE tblDepartment SET DepartmentName = ?, "
                               "DepartmentDescription = ? WHERE DepartmentID = ?"),
                {name, description, departmentId});
}

// The join leaves out a user without a tblTrackerUserInfo row; two staff of one name give two
// equal entries.
QStringList DepartmentStore::staffOf(const QString &departmentId)
{
    QStringList names;
    QSqlQuery q = m_c.query(QStringLiteral("SELECT u.UserRealName FROM tblUsers u, "
                                           "tblTrackerUserInfo t WHERE u.UserID = t.UserID "
                                           "AND t.DepartmentID = ? ORDER BY u.UserRealName"),
                            {departmentId});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void DepartmentStore::markDeleted(const QString &departmentId)
{
    m_c.execute(QStringLiteral("UPDATE tblDepartment SET DepartmentDeleted = ? "
                               "WHERE DepartmentID = ?"),
                {db::boolValue(true), departmentId});
}

} // namespace qelm
