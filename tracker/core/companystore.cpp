/*
 * Loads and saves a company's details and the room codes of its departments. Company texts are
 * read and written as one row, while the links are read as a list and saved together in one
 * transaction. Both reads leave out rows marked deleted; the writes go by ID alone.
 */
#include "companystore.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"

namespace qelm {

bool CompanyStore::load(const QString &companyId, CompanyRow *row)
{
    QSqlQuery q = m_c.query(QStringLiteral("SELECT CompanyName, CompanyAddress1, "
                                           "CompanyAddress2, CompanyAddress3, CompanyAddress4, "
                                           "CompanyPostcode, CompanyTelephone, CompanyFax, "
                                           "Tndwin32Path FROM tblCompany WHERE CompanyID = ? "
                                           "AND CompanyDeleted = 0"),
                            {companyId});
    // The caller's row stays as it was when the company is missing or deleted.
    if (!q.next())
        return false;
    row->CompanyID = companyId;
    // The targets stand in the order of the SELECT's columns, and the loop pairs them by index. A
    // new column needs its place in both and a higher loop limit, or texts land in the wrong
    // fields.
    QString *fields[] = {&row->CompanyName,      &row->CompanyAddress1, &row->CompanyAddress2,
                         &row->CompanyAddress3,  &row->CompanyAddress4, &row->CompanyPostcode,
                         &row->CompanyTelephone, &row->CompanyFax,      &row->Tndwin32Path};
    for (int i = 0; i < 9; ++i)
        *fields[i] = q.value(i).toString();
    return true;
}

// Only updates: an ID that matches no row changes nothing and adds no company.
void CompanyStore::save(const CompanyRow &row)
{
    m_c.execute(QStringLiteral("UPDATE tblCompany SET CompanyName = ?, CompanyAddress1 = ?, "
                               "CompanyAddress2 = ?, CompanyAddress3 = ?, CompanyAddress4 = ?, "
                               "CompanyPostcode = ?, CompanyTelephone = ?, CompanyFax = ?, "
                               "Tndwin32Path = ? WHERE CompanyID = ?"),
                {row.CompanyName, row.CompanyAddress1, row.CompanyAddress2, row.CompanyAddress3,
                 row.CompanyAddress4, row.CompanyPostcode, row.CompanyTelephone, row.CompanyFax,
                 row.Tndwin32Path, row.CompanyID});
}

QList<DepartmentLink> CompanyStore::links(const QString &companyId)
{
    QList<DepartmentLink> links;
    QSqlQuery q = m_c.query(QStringLiteral("SELECT DepartmentID, DepartmentName, TndRoomcode "
                                           "FROM tblDepartment WHERE CompanyID = ? AND "
                                           "DepartmentDeleted = 0 ORDER BY DepartmentName, "
                                           "DepartmentID"),
                            {companyId});
    while (q.next())
        links.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return links;
}

void CompanyStore::saveLinks(const QList<DepartmentLink> &links)
{
    // The commit is reached only when every update has gone through, so an error part way leaves
    // before it. Only the room code is written; a changed DepartmentName in a link is ignored.
    db::Transaction transaction(m_c);
    for (const DepartmentLink &link : links)
        m_c.execute(QStringLiteral("UPDATE tblDepartment SET TndRoomcode = ? "
                                   "WHERE DepartmentID = ?"),
                    {link.TndRoomCode, link.DepartmentID});
    transaction.commit();
}

} // namespace qelm
