#pragma once

#include <QDate>
#include <QString>

namespace qelm {

// What an attendance grid is built for. Staff and department may be given by
// name, as the roster module's callers always did, or by identifier, which
// wins when set: two staff members of one name, or two companies' departments
// of one name, are then never confused.
struct RosterRequest
{
    static constexpr qint32 Weekly = 1;
    static constexpr qint32 Monthly = 2;

    qint32 method = Weekly;
    QDate start;
    // Empty for all staff.
    QString userRealName;
    QString userId;
    // Empty or "All Departments" for all departments (of the company, when
    // one is given).
    QString departmentName;
    QString departmentId;
    QString companyId;

    static QString allDepartments() { return QStringLiteral("All Departments"); }
};

} // namespace qelm
