#pragma once

#include "tracker/core/clsdata.h"

#include "platform/core/connection.h"

#include "testsupport.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <memory>

// The tracker's staff databases for the tests of its core and of the windows
// over it: a filled template copied and opened on the shared connection, and
// StaffDatabase, made empty on either backend and filled as each test needs.
namespace fixture {

// The template: a few companies, departments and staff.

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

// Day numbers as the tracker stores them: days since 1 January 1980.
inline int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

// The default colours of an absent and an overtime day, and the week the
// attendance tests look at (Monday 2 March 2026) with its Tuesday.
inline constexpr quint32 Absent = 65280;
inline constexpr quint32 Overtime = 33023;
inline const QDate Monday(2026, 3, 2);
inline const QDate Tuesday = Monday.addDays(1);

// One staff database at the current version, made by the database maker as
// an SQLite file or, under scripts/with-postgres.sh, as a PostgreSQL database
// of the test's own; with no company or department, opened for filling. The
// shared connection can be pointed at it, and is closed with it.
class StaffDatabase
{
public:
    using Backend = qelm::db::Backend;
    using Connection = qelm::db::Connection;

    explicit StaffDatabase(Backend backend = Backend::SQLite) : m_places(backend)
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

    Backend backend() const { return m_places.backend(); }
    Connection &c() { return *m_connection; }
    // A file path or, on PostgreSQL, the connection string.
    QString location() const { return m_location; }
    QString connectionString() const
    {
        return qelm::test::ScratchDatabases::connectionString(m_location);
    }
    // The private folder of the database file (SQLite).
    QString folder() const { return m_places.folder(); }

    void openShared() { qelm::clsData::shared().setRtvDataConnectionString(connectionString()); }

    void addCompany(const QString &id, const QString &name, bool deleted = false)
    {
        c().execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, "
                                   "CompanyDeleted) VALUES (?, ?, ?)"),
                    {id, name, qelm::db::boolValue(deleted)});
    }
    void addDepartment(const QString &id, const QString &name, const QString &companyId)
    {
        c().execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                   "DepartmentDeleted, CompanyID) VALUES (?, ?, 0, ?)"),
                    {id, name, companyId});
    }
    // A staff member with a tracker record; the card defaults to a part of
    // the identifier.
    void addStaff(const QString &userId, const QString &name, const QVariant &card = QVariant(),
                  const QString &departmentId = QString(), int weeklyHours = 40,
                  const QVariant &weeklyShifts = 5, const QVariant &holidayAllowance = 160)
    {
        qelm::test::addStaffRow(c(), userId, name,
                                card.isValid() ? card : QVariant(userId.mid(25, 12)));
        qelm::test::addTrackerRow(c(), userId, departmentId, 0,
                                  {{QStringLiteral("WeeklyHours"), weeklyHours},
                                   {QStringLiteral("WeeklyShifts"), weeklyShifts},
                                   {QStringLiteral("HolidayAllowance"), holidayAllowance}});
    }
    // The day the member started, as the staff record holds it.
    void setStartDay(const QString &userId, const QDate &start)
    {
        c().execute(QStringLiteral("UPDATE tblUsers SET UserStartDate = ? WHERE UserID = ?"),
                    {QString::number(dayNumber(start)), userId});
    }
    // A contract (tblWeeklyShifts) without pay, or one paid by the hour.
    void addShift(const QString &userId, const QDate &from, const QDate &to, int weeklyHours = 40,
                  const QVariant &weeklyShifts = 5, const QVariant &hourlyRate = QVariant(),
                  int deleted = 0)
    {
        addContract(userId, from, to, QVariant(), hourlyRate, weeklyHours, weeklyShifts, deleted);
    }
    // A contract with an annual salary and an hourly rate.
    void addContract(const QString &userId, const QDate &from, const QDate &to,
                     const QVariant &annualSalary, const QVariant &hourlyRate,
                     const QVariant &weeklyHours = 40, const QVariant &weeklyShifts = 5,
                     int deleted = 0)
    {
        c().execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                   "EndDate, WeeklyHours, WeeklyShifts, AnnualSalary, "
                                   "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("S%1").arg(++m_rows), userId, dayNumber(from), dayNumber(to),
                     weeklyHours, weeklyShifts, annualSalary, hourlyRate, deleted});
    }
    void addAbsence(const QString &userId, const QDate &from, const QDate &to, int code,
                    const QString &startTime = QStringLiteral("00:00:00"),
                    const QString &endTime = QStringLiteral("00:00:00"))
    {
        c().execute(
            QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                           "AbsentCode, Deleted, StartTime, EndTime) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
            {++m_rows, userId, dayNumber(from), dayNumber(to), code, startTime, endTime});
    }
    // An absence of the absence editor's, 09:00 on its first day number to
    // 17:00 on its last, paid at a percentage; within working hours or not.
    void addPaidAbsence(const QString &userId, int from, int to, int code, int percent,
                        int workingHours = 0)
    {
        c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                   "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                                   "WorkingHours, PaymentPercentage) "
                                   "VALUES (?, ?, ?, ?, ?, 0, '09:00', '17:00', ?, ?)"),
                    {++m_rows, userId, from, to, code, workingHours, percent});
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
    // Overtime from one day number to another: minutes (type 1 a day, 2 in all).
    void addOvertime(const QString &userId, int from, int to, int minutes, int amountType)
    {
        c().execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, "
                                   "EndDate, Amount, AmountType, Deleted) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                    {++m_rows, userId, from, to, minutes, amountType});
    }
    // One roster row; codes default to in and out in turn.
    void addDay(const QString &userId, const QDate &date, const QStringList &times,
                const QList<int> &codes = {}, const QVariant &state = QVariant())
    {
        QStringList columns{QStringLiteral("UserID")};
        QVariantList values{userId};
        for (int i = 0; i < times.size(); ++i) {
            columns << QStringLiteral("SwipeDate%1").arg(i + 1)
                    << QStringLiteral("SwipeTime%1").arg(i + 1)
                    << QStringLiteral("SwipeCode%1").arg(i + 1);
            values << dayNumber(date) << times.at(i)
                   << (i < codes.size() ? codes.at(i) : (i % 2 == 0 ? 1 : 2));
        }
        if (state.isValid()) {
            columns << QStringLiteral("State");
            values << state;
        }
        const QStringList marks(values.size(), QStringLiteral("?"));
        c().execute(QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)")
                        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values);
    }
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return c().scalar(sql, params);
    }

private:
    qelm::test::ScratchDatabases m_places;
    QString m_location;
    std::unique_ptr<Connection> m_connection;
    int m_rows = 0; // the last identifier given to a row
};

} // namespace fixture

// The names most tests of a staff database use, for a using-directive in a
// test's own namespace.
namespace fixture::names {

using fixture::Absent;
using fixture::dayNumber;
using fixture::Monday;
using fixture::Overtime;
using fixture::StaffDatabase;
using fixture::Tuesday;
using qelm::db::Backend;
using qelm::db::Connection;
using qelm::test::backendRows;
using qelm::test::guidFor;

} // namespace fixture::names
