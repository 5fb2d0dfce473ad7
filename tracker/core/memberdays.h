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
    struct Period
    {
        double start = 0;
        double end = 0;
        QVariant a;
        QVariant b;
    };

    struct Member
    {
        // UserRealName; empty without a tblUsers row.
        QString name;
        // WeeklyHours and WeeklyShifts of the tracker row joined to
        // tblUsers; not set when either row is missing.
        bool hasContract = false;
        QVariant contractHours;
        QVariant contractShifts;
        // WeeklyHours of the tblTrackerUserInfo row; invalid without one.
        QVariant weeklyHours;
        QList<Period> shifts;   // deleted ones too
        QList<Period> absences; // code in a
        QList<Period> overtime; // not deleted; type in a, amount in b

        // A weekly shift row covers the day.
        bool hasShift(qint32 day) const;
        // The first not deleted overtime row covering the day, as hours.
        double overtimeAllowance(qint32 day, int decimalPlaces) const;
    };

    // Reads what covers any day from first to last (day numbers).
    MemberDays(db::Connection &connection, qint32 first, qint32 last);

    // The member of that identifier; an empty one for an unknown identifier.
    const Member &member(const QString &userId) const;
    // The description of the first absence covering the day, "Unknown" when
    // its code has no absence type, empty when none covers it.
    QString absence(const Member &member, qint32 day) const;

    static QString key(const QString &userId) { return userId.toCaseFolded(); }

private:
    static const Period *covering(const QList<Period> &periods, qint32 day);

    QHash<QString, Member> m_members;
    QHash<qint32, QString> m_absenceTypes;
    Member m_nobody;
};

} // namespace qelm
