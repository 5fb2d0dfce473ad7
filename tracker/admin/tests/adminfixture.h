#pragma once

// Staff databases for the administration tests: made by the database maker
// as an SQLite file or, under scripts/with-postgres.sh, as a PostgreSQL
// database of the test's own, then filled with what each test needs. The
// locale is en_GB and the clock is fixed where a test needs today.

#include "tracker/core/clsdata.h"
#include "testsupport.h"

#include "platform/core/connection.h"

#include <QAbstractButton>
#include <QDate>
#include <QLocale>
#include <QTest>

#include <memory>

namespace admintest {

using qelm::db::Backend;
using qelm::db::Connection;
using qelm::test::guidFor;

// The two companies and two members most tests put in their database.
inline const QString Acme = guidFor(1);
inline const QString Zeta = guidFor(2);
inline const QString Anne = guidFor(21);
inline const QString Zed = guidFor(23);

inline int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

using qelm::test::backendRows;

class StaffDatabase
{
public:
    explicit StaffDatabase(Backend backend = Backend::SQLite) : m_places(backend)
    {
        m_location = m_places.location(QStringLiteral("staff"));
        m_connection = qelm::test::makeStaffDatabase(m_location);
        m_connection->execute(QStringLiteral("DELETE FROM tblCompany"));
        m_connection->execute(QStringLiteral("DELETE FROM tblDepartment"));
        qelm::clsData::shared().setRtvDataConnectionString(
            qelm::test::ScratchDatabases::connectionString(m_location));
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
    QString connectionString() const
    {
        return qelm::test::ScratchDatabases::connectionString(m_location);
    }
    QString folder() const { return m_places.folder(); }

    void addCompany(const QString &id, const QString &name, bool deleted = false)
    {
        c().execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, "
                                   "CompanyDeleted) VALUES (?, ?, ?)"),
                    {id, name, qelm::db::boolValue(deleted)});
    }
    void addDepartment(const QString &id, const QString &name, const QString &companyId,
                       const QVariant &roomCode = QVariant())
    {
        c().execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                   "DepartmentDescription, CompanyID, DepartmentDeleted, "
                                   "TndRoomcode) VALUES (?, ?, ?, ?, 0, ?)"),
                    {id, name, name + QStringLiteral(" staff"), companyId, roomCode});
    }
    void addStaff(const QString &userId, const QString &name, const QString &departmentId,
                  const QVariant &startDay = QVariant(), int leavingCode = 0)
    {
        qelm::test::addStaffRow(
            c(), userId, name, userId.mid(25, 12), false,
            {{QStringLiteral("UserStartDate"),
              startDay.isValid() ? QVariant(startDay.toString()) : QVariant()}});
        qelm::test::addTrackerRow(
            c(), userId, departmentId, leavingCode,
            {{QStringLiteral("WeeklyHours"), 40}, {QStringLiteral("WeeklyShifts"), 5}});
    }
    void addShift(const QString &userId, const QDate &from, const QDate &to, int salary,
                  const QVariant &rate, const QVariant &hours = 40, int shifts = 5, int deleted = 0)
    {
        c().execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                   "EndDate, WeeklyHours, WeeklyShifts, AnnualSalary, "
                                   "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("S%1").arg(++m_rows), userId, dayNumber(from), dayNumber(to),
                     hours, shifts, salary, rate, deleted});
    }
    void addBonus(const QString &userId, int month, int year, int type, const QVariant &amount,
                  bool deleted = false)
    {
        c().execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, "
                                   "BonusYear, BonusType, BonusAmount, Deleted) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {QString::number(++m_rows), userId, month, year, type, amount,
                     qelm::db::boolValue(deleted)});
    }
    void addOvertime(const QString &userId, int from, int to, int minutes, int amountType)
    {
        c().execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, "
                                   "EndDate, Amount, AmountType, Deleted) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                    {++m_rows, userId, from, to, minutes, amountType});
    }
    void addAbsence(const QString &userId, int from, int to, int code, int percent,
                    int workingHours = 0)
    {
        c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                   "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                                   "WorkingHours, PaymentPercentage) "
                                   "VALUES (?, ?, ?, ?, ?, 0, '09:00', '17:00', ?, ?)"),
                    {++m_rows, userId, from, to, code, workingHours, percent});
    }
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return c().scalar(sql, params);
    }

private:
    qelm::test::ScratchDatabases m_places;
    QString m_location;
    std::unique_ptr<Connection> m_connection;
    int m_rows = 0;
};

// The named control of a window; a missing one stops the test.
template <typename T> T *child(const QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline void click(const QObject &window, const QString &name)
{
    child<QAbstractButton>(window, name)->click();
}

} // namespace admintest
