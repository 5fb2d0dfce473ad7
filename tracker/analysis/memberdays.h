#pragma once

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
// contracts, weekly shift periods, absences and overtime allowances. The
// answers are those of the shared look-ups (GetUserRealNameFromID,
// HasWeeklyShiftOnDate, GetAbsenceTypeOnDate, the contract and overtime rows
// of GetDayState and the weekly hours of WeekState); identifiers are
// compared without regard to case, as the database compares them.
class MemberDays
{
public:
    struct Contract
    {
        QVariant weeklyHours;
        QVariant weeklyShifts;
    };

    // Reads what covers any day from first to last (day numbers).
    MemberDays(db::Connection &connection, qint32 first, qint32 last);

    // UserRealName; empty when the member has no tblUsers row.
    QString name(const QString &userId) const;
    // A weekly shift row, deleted ones too, covers the day.
    bool hasShift(const QString &userId, qint32 day) const;
    // The description of the first absence covering the day, "Unknown" when
    // its code has no absence type, empty when none covers it.
    QString absence(const QString &userId, qint32 day) const;
    // WeeklyHours and WeeklyShifts of the member's tracker row joined to
    // tblUsers; nothing when either row is missing.
    std::optional<Contract> contract(const QString &userId) const;
    // The first not deleted overtime row covering the day, as hours.
    double overtimeAllowance(const QString &userId, qint32 day, int decimalPlaces) const;
    // WeeklyHours of the member's tblTrackerUserInfo row; an invalid value
    // when there is none.
    QVariant weeklyHours(const QString &userId) const;

    static QString key(const QString &userId) { return userId.toCaseFolded(); }

private:
    struct Period
    {
        double start = 0;
        double end = 0;
        QVariant a;
        QVariant b;
    };
    static const Period *covering(const QHash<QString, QList<Period>> &periods,
                                  const QString &userId, qint32 day);

    QHash<QString, QString> m_names;
    QHash<QString, Contract> m_contracts;
    QHash<QString, QVariant> m_weeklyHours;
    QHash<QString, QList<Period>> m_shifts;
    QHash<QString, QList<Period>> m_absences;
    QHash<QString, QList<Period>> m_overtime;
    QHash<qint32, QString> m_absenceTypes;
};

} // namespace qelm
