#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

namespace db {
class Connection;
}

struct DepartmentRow
{
    QString DepartmentID;
    QString DepartmentName;
    QString DepartmentDescription;
};

// A company's departments, always found by their identifier within the
// company, never by name.
class DepartmentStore
{
public:
    explicit DepartmentStore(db::Connection &connection) : m_c(connection) {}

    // Current departments of the company (of every company when empty).
    QList<DepartmentRow> list(const QString &companyId);
    // Answers the new identifier.
    QString add(const QString &companyId, const QString &name, const QString &description);
    void update(const QString &departmentId, const QString &name, const QString &description);
    // Names of the staff assigned to the department, deleted staff too.
    QStringList staffOf(const QString &departmentId);
    void markDeleted(const QString &departmentId);

private:
    db::Connection &m_c;
};

} // namespace qelm
