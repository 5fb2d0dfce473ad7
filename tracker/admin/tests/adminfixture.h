#pragma once

// Staff databases for the administration tests: the tracker core's, made by
// the database maker as an SQLite file or, under scripts/with-postgres.sh,
// as a PostgreSQL database of the test's own, then filled with what each
// test needs. The locale is en_GB and the clock is fixed where a test needs
// today.

#include "tracker/core/tests/fixture.h"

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

using fixture::dayNumber;

using qelm::test::backendRows;

// The tracker core's staff database (tracker/core/tests/fixture.h), opened
// on the shared connection at once, with the administration tests' own ways
// of adding departments, staff, contracts and absences.
class StaffDatabase : public fixture::StaffDatabase
{
public:
    explicit StaffDatabase(Backend backend = Backend::SQLite) : fixture::StaffDatabase(backend)
    {
        openShared();
    }

    void addDepartment(const QString &id, const QString &name, const QString &companyId,
                       const QVariant &roomCode = QVariant())
    {
        c().execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                   "DepartmentDescription, CompanyID, DepartmentDeleted, "
                                   "TndRoomcode) VALUES (?, ?, ?, ?, 0, ?)"),
                    {id, name, name + QStringLiteral(" staff"), companyId, roomCode});
    }
    // A member whose start is a day number, with a leaving code.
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
        addContract(userId, from, to, salary, rate, hours, shifts, deleted);
    }
    void addAbsence(const QString &userId, int from, int to, int code, int percent,
                    int workingHours = 0)
    {
        addPaidAbsence(userId, from, to, code, percent, workingHours);
    }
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
