#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// One contract period of a staff member: a tblWeeklyShifts row that has not
// been removed (ShiftDeleted 0 or empty), from StartDate to EndDate (day
// numbers, both included).
struct ContractPeriod
{
    qint64 start = 0;
    qint64 end = 0;
    QVariant weeklyHours;
    QVariant weeklyShifts;
    QVariant annualSalary;
    QVariant hourlyRate;

    bool covers(qint64 day) const { return start <= day && day <= end; }
    // WeeklyHours over WeeklyShifts; nothing when either is empty or there
    // are no shifts.
    std::optional<double> hoursPerDay() const;
};

// A staff member's contract periods, the one rule for the contract a day is
// judged and paid by: the period covering the day; where two periods cover
// it (a new contract entered without ending the old one), the one that began
// later. A member on 40 hours a week until the 15th and 20 from the 16th has
// 8-hour days until the 15th and 4-hour days after.
class ContractPeriods
{
public:
    // Periods in the order of their StartDate.
    void append(const ContractPeriod &period);
    const QList<ContractPeriod> &periods() const { return m_periods; }
    bool isEmpty() const { return m_periods.isEmpty(); }

    const ContractPeriod *on(qint64 day) const;

    // The member's periods that reach into first..last.
    static ContractPeriods ofMember(db::Connection &connection, const QString &userId, qint64 first,
                                    qint64 last);
    // Every member's periods that reach into first..last, each with its
    // UserID as stored, in the order of their StartDate.
    static void
    readAll(db::Connection &connection, qint64 first, qint64 last,
            const std::function<void(const QString &userId, const ContractPeriod &period)> &each);

private:
    QList<ContractPeriod> m_periods;
};

} // namespace qelm
