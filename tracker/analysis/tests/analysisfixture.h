#pragma once

// Staff databases for the attendance analysis tests: made by the database
// maker as an SQLite file or, under scripts/with-postgres.sh, as a
// PostgreSQL database of the test's own; then filled with the staff, shifts,
// absences and swipes each test needs.

#include "tracker/core/clsdata.h"
#include "testsupport.h"

#include "platform/core/connection.h"

#include <QDate>
#include <QTest>

#include <memory>

namespace analysistest {

using qelm::db::Backend;
using qelm::db::Connection;

inline int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

using qelm::test::guidFor;

// Colours of the grid's states, and the week the tests look at (Monday 2 March 2026).
inline constexpr quint32 Absent = 65280;
inline constexpr quint32 Overtime = 33023;
inline const QDate Monday(2026, 3, 2);

using qelm::test::backendRows;

// One staff database at the current version, with no company or
// department, opened for filling; the shared connection can be pointed at it.
class StaffDatabase
{
public:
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

    void openShared() { qelm::clsData::shared().setRtvDataConnectionString(connectionString()); }

    // A staff member with a tracker record.
    void addStaff(const QString &userId, const QString &name, const QVariant &card = QVariant(),
                  const QString &departmentId = QString(), int weeklyHours = 40,
                  int weeklyShifts = 5, const QVariant &holidayAllowance = 160)
    {
        qelm::test::addStaffRow(c(), userId, name,
                                card.isValid() ? card : QVariant(userId.mid(25, 12)));
        qelm::test::addTrackerRow(c(), userId, departmentId, 0,
                                  {{QStringLiteral("WeeklyHours"), weeklyHours},
                                   {QStringLiteral("WeeklyShifts"), weeklyShifts},
                                   {QStringLiteral("HolidayAllowance"), holidayAllowance}});
    }
    void addShift(const QString &userId, const QDate &from, const QDate &to, int weeklyHours = 40,
                  int weeklyShifts = 5, const QVariant &hourlyRate = QVariant(), int deleted = 0)
    {
        c().execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                   "EndDate, WeeklyHours, WeeklyShifts, HourlyRate, ShiftDeleted) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("S%1").arg(++m_shifts), userId, dayNumber(from), dayNumber(to),
                     weeklyHours, weeklyShifts, hourlyRate, deleted});
    }
    void addAbsence(const QString &userId, const QDate &from, const QDate &to, int code,
                    const QString &startTime = QStringLiteral("00:00:00"),
                    const QString &endTime = QStringLiteral("00:00:00"))
    {
        c().execute(
            QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                           "AbsentCode, Deleted, StartTime, EndTime) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
            {++m_absences, userId, dayNumber(from), dayNumber(to), code, startTime, endTime});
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
    int m_shifts = 0;
    int m_absences = 0;
};

} // namespace analysistest
