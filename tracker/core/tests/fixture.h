#pragma once

#include "tracker/core/clsdata.h"

#include "platform/core/connection.h"

#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <memory>

// A staff database made by the database maker, with a few companies,
// departments and staff, opened on the shared connection.
namespace fixture {

inline const QString C1 = QStringLiteral("{C1000000-0000-0000-0000-000000000001}");
inline const QString C2 = QStringLiteral("{C2000000-0000-0000-0000-000000000002}");
inline const QString C3 = QStringLiteral("{C3000000-0000-0000-0000-000000000003}");
inline const QString D1 = QStringLiteral("{D1000000-0000-0000-0000-000000000001}");
inline const QString D2 = QStringLiteral("{D2000000-0000-0000-0000-000000000002}");
inline const QString D3 = QStringLiteral("{D3000000-0000-0000-0000-000000000003}");
inline const QString Mary = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
inline const QString John1 = QStringLiteral("{A0000000-0000-0000-0000-000000000002}");
inline const QString John2 = QStringLiteral("{A0000000-0000-0000-0000-000000000003}");
inline const QString Leaver = QStringLiteral("{A0000000-0000-0000-0000-000000000004}");
inline const QString Deleted = QStringLiteral("{A0000000-0000-0000-0000-000000000005}");
inline const QString NoTracker = QStringLiteral("{A0000000-0000-0000-0000-000000000006}");
inline const QString Zed = QStringLiteral("{A0000000-0000-0000-0000-000000000007}");
inline const QString PartTimer = QStringLiteral("{A0000000-0000-0000-0000-000000000008}");

inline void addRows(qelm::db::Connection &c)
{
    auto company = [&](const QString &id, const QString &name, int deleted) {
        c.execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                                 "VALUES (?, ?, ?)"),
                  {id, name, deleted});
    };
    c.execute(QStringLiteral("DELETE FROM tblCompany"));
    company(C2, QStringLiteral("Zeta Foods"), 0);
    company(C1, QStringLiteral("Acme"), 0);
    company(C3, QStringLiteral("Bygone Ltd"), -1);
    auto department = [&](const QString &id, const QString &name, const QString &companyId) {
        c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                 "DepartmentDeleted, CompanyID) VALUES (?, ?, 0, ?)"),
                  {id, name, companyId});
    };
    department(D1, QStringLiteral("Kitchen"), C1);
    department(D2, QStringLiteral("Office's"), C1);
    department(D3, QStringLiteral("Stores"), C2);
    auto user = [&](const QString &id, const QString &name, int deleted, const QString &card) {
        qelm::test::addStaffRow(c, id, name, card, deleted != 0);
    };
    user(Mary, QStringLiteral("Mary O'Neill"), 0, QStringLiteral("ab12"));
    user(John1, QStringLiteral("John Smith"), 0, QStringLiteral("1234"));
    user(John2, QStringLiteral("John Smith"), 0, QString(""));
    user(Leaver, QStringLiteral("Lee Leaver"), 0, QStringLiteral("0042"));
    user(Deleted, QStringLiteral("Dan Deleted"), -1, QStringLiteral("777"));
    user(NoTracker, QStringLiteral("Nia Notrack"), 0, QStringLiteral("Zulu"));
    user(Zed, QStringLiteral("Zed Zeta"), 0, QStringLiteral("k9"));
    user(PartTimer, QStringLiteral("Pat Parttime"), 0, QStringLiteral("aa7"));
    auto tracker = [&](const QString &id, int hours, int shifts, const QString &dep, int leaving) {
        qelm::test::addTrackerRow(
            c, id, dep, leaving,
            {{QStringLiteral("WeeklyHours"), hours}, {QStringLiteral("WeeklyShifts"), shifts}});
    };
    tracker(Mary, 40, 5, D1, 0);
    tracker(John1, 40, 5, D1, 0);
    tracker(John2, 40, 5, D2, 0);
    tracker(Leaver, 40, 5, D1, 1);
    tracker(Deleted, 40, 5, D1, 0);
    tracker(Zed, 40, 5, D3, 0);
    tracker(PartTimer, 30, 4, D2, 0); // 7.5 hours a day
    // Absence types (list 4) are seeded: 1 Sick, 2 Holiday.
    const QString absence = QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, "
                                           "StartDate, EndDate, AbsentCode, Deleted) "
                                           "VALUES (?, ?, ?, ?, ?, 0)");
    c.execute(absence, {1, Mary, 100, 105, 2});
    c.execute(absence, {2, John1, 200, 200, 9});
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate) "
                             "VALUES ('S1', ?, 50, 60)"),
              {Mary});
}

inline void addOvertime(qelm::db::Connection &c, const QString &user, int day, int amount,
                        int amountType, int deleted)
{
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                             "Amount, AmountType, Deleted) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {day, user, day, day, amount, amountType, deleted});
}

// The filled database, made once per test program; its folder is removed
// when the program ends.
inline QString templatePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = folder.filePath(QStringLiteral("template.mdb"));
        std::unique_ptr<qelm::db::Connection> c = qelm::test::makeStaffDatabase(made);
        addRows(*c);
        return made;
    }();
    return path;
}

// Copies the database to path (replacing it) and opens it on the shared
// connection.
inline void open(const QString &path)
{
    qelm::clsData::shared().RtvDataConnection()->close();
    const QString source = templatePath();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    if (!QFile::copy(source, path))
        qFatal("Cannot copy the fixture database");
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qelm::clsData::shared().setRtvDataConnectionString(
        qelm::db::ConnectionString::forSetting(path));
}

} // namespace fixture
