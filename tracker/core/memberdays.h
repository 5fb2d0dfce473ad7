#pragma once

#include "absenceperiod.h"
#include "contractperiods.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// What the attendance grid asks of each staff member for the days of one
// period, read once in a few statements instead of once per day cell: names,
// contract periods, absences and overtime allowances. The answers are those
// of the shared look-ups (GetUserRealNameFromID, HasWeeklyShiftOnDate,
// GetAbsenceTypeOnDate, the contract and overtime rows of GetDayState and
// the weekly hours of WeekState); identifiers are compared without regard to
// case, as the database compares them.
class MemberDays
{
public:
    struct Period
    {
        double start = 0;
        double end = 0;
        QVariant a;
        QVariant b;
    };

    struct Absence
    {
        AbsencePeriod period;
        QVariant code;
    };

    struct Member
    {
        // UserRealName; empty without a tblUsers row.
        QString name;
        // WeeklyHours and WeeklyShifts of the tblTrackerUserInfo row, which
        // judge the days no contract covers; invalid without one.
        QVariant weeklyHours;
        QVariant weeklyShifts;
        // The two give daily hours (ContractPeriod::dailyHours), read once:
        // the grid asks it of every day no contract covers.
        bool recordGivesDailyHours = false;
        ContractPeriods contracts; // reaching into the period
        QList<Absence> absences;   // not removed
        QList<Period> overtime;    // not deleted; type in a, amount in b

        // A contract period covers the day.
        bool hasShift(qint32 day) const { return contracts.on(day) != nullptr; }
        // The first not deleted overtime row covering the day, as hours.
        double overtimeAllowance(qint32 day, int decimalPlaces) const;
        // The day has no daily hours (ContractPeriod::dailyHours) by the row
        // that judges it: the contract covering it, else the tracker record
        // (none without one). Nothing is expected of it, in the day's state
        // or the period's total.
        bool withoutDailyHours(qint32 day) const;
        // The same, judged by the contract covering the day (null: none).
        bool withoutDailyHours(const ContractPeriod *contract) const;
        // The weekly hours a stretch of days is expected to hold: each day a
        // seventh of the weekly hours of the contract covering it, or of
        // weeklyHours where none does, and nothing of a day withoutDailyHours;
        // nothing when no day has any.
        std::optional<double> expectedHours(qint32 first, qint32 last) const;
    };

    // Reads what covers any day from first to last (day numbers).
    MemberDays(db::Connection &connection, qint32 first, qint32 last);

    // The member of that identifier; an empty one for an unknown identifier.
    const Member &member(const QString &userId) const;
    // The description of the absence that takes the day of those covering it
    // (AbsencePeriod::takesBefore), "Unknown" when its code has no absence
    // type, empty when none covers it.
    QString absence(const Member &member, qint32 day) const;

    static QString key(const QString &userId) { return userId.toCaseFolded(); }

private:
    static const Period *covering(const QList<Period> &periods, qint32 day);

    QHash<QString, Member> m_members;
    QHash<qint32, QString> m_absenceTypes;
    Member m_nobody;
};

} // namespace qelm
