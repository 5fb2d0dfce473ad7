#pragma once

// A small staff database for the tracker control's tests: made by the
// database maker, then filled with companies, departments, staff and roster
// days as each test needs them.

#include "tracker/core/clsdata.h"
#include "staffdb/dum.h"
#include "rtvpreferences.h"
#include "trackerstate.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/settings.h"

#include "testsupport.h"

#include <QTest>

#include <memory>

namespace shelltest {

using qelm::db::Connection;

// "{00000000-0000-0000-0000-0000000000NN}"
inline QString guid(int n)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// A new staff database file at the current version, without the company and
// department that a new database starts with; its connection for filling.
inline std::unique_ptr<Connection> makeStaffDatabase(const QString &path)
{
    std::unique_ptr<Connection> c = qelm::test::makeStaffDatabase(path);
    c->execute(QStringLiteral("DELETE FROM tblCompany"));
    c->execute(QStringLiteral("DELETE FROM tblDepartment"));
    return c;
}

inline void addCompany(Connection &c, const QString &id, const QString &name, bool deleted = false)
{
    c.execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                             "VALUES (?, ?, ?)"),
              {id, name, qelm::db::boolValue(deleted)});
}

inline void addDepartment(Connection &c, const QString &id, const QString &name,
                          const QString &companyId, bool deleted = false)
{
    c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                             "CompanyID, DepartmentDeleted) VALUES (?, ?, ?, ?)"),
              {id, name, companyId, qelm::db::boolValue(deleted)});
}

inline void addStaff(Connection &c, const QString &userId, const QString &name,
                     const QString &departmentId, int leavingCode = 0, bool deleted = false)
{
    qelm::test::addStaffRow(c, userId, name, userId.mid(1, 12), deleted);
    qelm::test::addTrackerRow(c, userId, departmentId, leavingCode);
}

inline void addRosterDay(Connection &c, const QString &userId, int dayNumber)
{
    c.execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1) VALUES (?, ?)"),
              {userId, dayNumber});
}

inline int databaseVersion(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters")).toInt();
}

// Two companies (Acme before Zeta by name), a deleted one, and their
// departments and staff.
struct TwoCompanies
{
    QString acme = guid(1);
    QString zeta = guid(2);
    QString gone = guid(3);
    QString acmeSales = guid(11);
    QString acmeStores = guid(12);
    QString zetaOffice = guid(13);
    QString anne = guid(21);
    QString john = guid(22);
    QString joan = guid(23);
    QString leaver = guid(24);

    void fill(Connection &c) const
    {
        addCompany(c, zeta, QStringLiteral("Zeta Works"));
        addCompany(c, acme, QStringLiteral("Acme"));
        addCompany(c, gone, QStringLiteral("Gone Ltd"), true);
        addDepartment(c, acmeSales, QStringLiteral("Sales"), acme);
        addDepartment(c, acmeStores, QStringLiteral("Stores"), acme);
        addDepartment(c, zetaOffice, QStringLiteral("Office"), zeta);
        addStaff(c, anne, QStringLiteral("Anne Bell"), acmeSales);
        addStaff(c, john, QStringLiteral("John Moss"), acmeStores);
        addStaff(c, joan, QStringLiteral("Joan Kerr"), zetaOffice);
        addStaff(c, leaver, QStringLiteral("Lee Left"), acmeSales, 3);
    }
};

// The shared connection closed and forgotten, the tracker's settings and
// state cleared: every test starts from an empty tracker.
inline void resetTracker()
{
    qelm::clsData &data = qelm::clsData::shared();
    data.RtvDataConnection()->close();
    data.setRtvDataConnection(nullptr);
}

inline void clearSettings()
{
    qelm::DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
    qelm::trackerState() = qelm::TrackerState();
}

} // namespace shelltest
