#pragma once

// Staff databases for the report tests: made by the database maker as an
// SQLite file, pointed at by the shared connection, and filled with what
// each test needs.

#include "tracker/core/clsdata.h"
#include "testsupport.h"

#include "platform/core/connection.h"

#include <QDate>
#include <QTest>

#include <memory>

namespace reportstest {

using qelm::db::Connection;

inline int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

using qelm::test::guidFor;

class StaffDatabase
{
public:
    StaffDatabase()
    {
        m_location = m_places.location(QStringLiteral("staff"));
        m_connection = qelm::test::makeStaffDatabase(m_location);
        m_connection->execute(QStringLiteral("DELETE FROM tblCompany"));
        m_connection->execute(QStringLiteral("DELETE FROM tblDepartment"));
    }
    ~StaffDatabase()
    {
        qelm::clsData::shared().RtvDataConnection()->close();
        m_connection.reset();
    }
    StaffDatabase(const StaffDatabase &) = delete;
    StaffDatabase &operator=(const StaffDatabase &) = delete;

    Connection &c() { return *m_connection; }
    QString location() const { return m_location; }
    QString folder() const { return m_places.folder(); }
    QString connectionString() const
    {
        return qelm::test::ScratchDatabases::connectionString(m_location);
    }
    void openShared() { qelm::clsData::shared().setRtvDataConnectionString(connectionString()); }

    void addCompany(const QString &id, const QString &name)
    {
        c().execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, "
                                   "CompanyDeleted) VALUES (?, ?, 0)"),
                    {id, name});
    }
    void addDepartment(const QString &id, const QString &name, const QString &companyId)
    {
        c().execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                   "DepartmentDeleted, CompanyID) VALUES (?, ?, 0, ?)"),
                    {id, name, companyId});
    }
    void addStaff(const QString &userId, const QString &name, const QString &departmentId = {},
                  int weeklyHours = 40, int weeklyShifts = 5, const QVariant &allowance = 160)
    {
        qelm::test::addStaffRow(c(), userId, name, userId.mid(25, 12), false,
                                {{QStringLiteral("UserStartDate"), QStringLiteral("9496")},
                                 {QStringLiteral("UserEndDate"), QStringLiteral("0")},
                                 {QStringLiteral("UserDOB"), QStringLiteral("3000")},
                                 {QStringLiteral("UserImageGUID"), userId},
                                 {QStringLiteral("UserContactID"), userId}});
        qelm::test::addTrackerRow(c(), userId, departmentId, 0,
                                  {{QStringLiteral("WeeklyHours"), weeklyHours},
                                   {QStringLiteral("WeeklyShifts"), weeklyShifts},
                                   {QStringLiteral("HolidayAllowance"), allowance},
                                   {QStringLiteral("Sex"), 0},
                                   {QStringLiteral("MaritalStatus"), 0},
                                   {QStringLiteral("EthnicCode"), 0},
                                   {QStringLiteral("PositionCode"), 0},
                                   {QStringLiteral("GradeCode"), 0},
                                   {QStringLiteral("BankID"), userId}});
        c().execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"),
                    {userId});
        c().execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName, BankBranch, "
                                   "BankAccountNo, BankSortCode, BuildingSocietyReference) "
                                   "VALUES (?, 'Northern', '', '123', '', '')"),
                    {userId});
    }
    void addShift(const QString &userId, const QDate &from, const QDate &to, int weeklyHours,
                  int weeklyShifts, const QVariant &annualSalary = 0,
                  const QVariant &hourlyRate = 0)
    {
        c().execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                   "EndDate, WeeklyHours, WeeklyShifts, AnnualSalary, HourlyRate, "
                                   "ShiftDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                    {QStringLiteral("S%1").arg(++m_shifts), userId, dayNumber(from), dayNumber(to),
                     weeklyHours, weeklyShifts, annualSalary, hourlyRate});
    }
    void addAbsence(const QString &userId, const QDate &from, const QDate &to, int code,
                    const QString &startTime, const QString &endTime)
    {
        c().execute(
            QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                           "EndDate, AbsentCode, Deleted, StartTime, EndTime) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
            {++m_absences, userId, dayNumber(from), dayNumber(to), code, startTime, endTime});
    }
    void addDay(const QString &userId, const QDate &date, const QStringList &times)
    {
        QStringList columns{QStringLiteral("UserID")};
        QVariantList values{userId};
        for (int i = 0; i < times.size(); ++i) {
            columns << QStringLiteral("SwipeDate%1").arg(i + 1)
                    << QStringLiteral("SwipeTime%1").arg(i + 1)
                    << QStringLiteral("SwipeCode%1").arg(i + 1);
            values << dayNumber(date) << times.at(i) << (i % 2 == 0 ? 1 : 2);
        }
        const QStringList marks(values.size(), QStringLiteral("?"));
        c().execute(QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)")
                        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values);
    }
    void addLookup(int table, int value, const QString &description)
    {
        c().execute(QStringLiteral("DELETE FROM tblLookupDataTable WHERE TableNumber = ? AND "
                                   "DataValue = ?"),
                    {table, value});
        c().execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                                   "Description) VALUES (?, ?, ?)"),
                    {table, value, description});
    }

private:
    qelm::test::ScratchDatabases m_places;
    QString m_location;
    std::unique_ptr<Connection> m_connection;
    int m_shifts = 0;
    int m_absences = 0;
};

} // namespace reportstest
