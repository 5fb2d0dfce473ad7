#pragma once

#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// The texts of one company's row.
struct CompanyRow
{
    QString CompanyID;
    QString CompanyName;
    QString CompanyAddress1;
    QString CompanyAddress2;
    QString CompanyAddress3;
    QString CompanyAddress4;
    QString CompanyPostcode;
    QString CompanyTelephone;
    QString CompanyFax;
    QString Tndwin32Path;
};

struct DepartmentLink
{
    QString DepartmentID;
    QString DepartmentName;
    qint32 TndRoomCode = 0; // 0: linked to no room
};

class CompanyStore
{
public:
    explicit CompanyStore(db::Connection &connection) : m_c(connection) {}

    // A company not deleted; false when there is none.
    bool load(const QString &companyId, CompanyRow *row);
    void save(const CompanyRow &row);
    // The company's current departments with their room codes.
    QList<DepartmentLink> links(const QString &companyId);
    void saveLinks(const QList<DepartmentLink> &links);

private:
    db::Connection &m_c;
};

} // namespace qelm
