/*
 * Loads all that is needed about the staff for a stretch of days in the constructor, then answers
 * per member and day from memory without going back to the database. Rows of the different tables
 * meet in one hash under the case-folded UserID, so a member exists as soon as any of the tables
 * names them. For a day's hours the contract covering it decides, and the tracker record only
 * where there is none. Later changes in the database show only in a newly built object.
 */
#include "memberdays.h"

#include "daystate.h"
#include "weeklyhoursvalue.h"

#include "platform/core/connection.h"

#include <QSqlQuery>

#include <algorithm>

namespace qelm {

namespace {

// Null compares as no number at all: a period with a Null bound covers nothing.
std::optional<double> memberdaysNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double n = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

MemberDays::MemberDays(db::Connection &c, qint32 first, qint32 last)
{
    // The first row of each member counts, as the look-ups take the first.
    QSet<QString> named;
    QSqlQuery names = c.query(QStringLiteral("SELECT UserID, UserRealName FROM tblUsers"));
    while (names.next()) {
        const QString id = key(names.value(0).toString());
        // A set of its own records which members were seen, because an empty name in the first row
        // must still win over a later row and could not be told from a missing one.
        if (!named.contains(id)) {
            named.insert(id);
            m_members[id].name = names.value(1).toString();
        }
    }

    QSqlQuery info = c.query(
        QStringLiteral("SELECT UserID, WeeklyHours, WeeklyShifts FROM tblTrackerUserInfo"));
    while (info.next()) {
        Member &m = m_members[key(info.value(0).toString())];
        // Invalid weekly hours mark a member whose record has not been read yet, so a repeated row
        // does not replace the values or the flag worked out from them.
        if (!m.weeklyHours.isValid()) {
            m.weeklyHours = info.value(1).isValid() ? info.value(1) : QVariant();
            m.weeklyShifts = info.value(2);
            m.recordGivesDailyHours =
                ContractPeriod::dailyHours(m.weeklyHours, m.weeklyShifts).has_value();
        }
    }

    // The last day is bound before the first because the statement asks StartDate <= last AND
    // EndDate >= first, which finds every overlap. For days 100 to 106 a row of 95 to 100 is kept
    // and one of 107 to 110 is not. The member pointer names the list that the rows go to.
    const auto periods = [&](const QString &sql, QList<Period> Member::*into) {
        QSqlQuery q = c.query(sql, {last, first});
        while (q.next()) {
            const std::optional<double> start = memberdaysNumber(q.value(1));
            const std::optional<double> end = memberdaysNumber(q.value(2));
            if (!start || !end)
                continue;
            (m_members[key(q.value(0).toString())].*into)
                .append({*start, *end, q.value(3), q.value(4)});
        }
    };
    ContractPeriods::readAll(c, first, last,
                             [this](const QString &userId, const ContractPeriod &p) {
                                 m_members[key(userId)].contracts.append(p);
                             });
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT UserID, StartDate, EndDate, StartTime, "
                                             "EndTime, AbsentCode, AbsenceID FROM tblAbsences "
                                             "WHERE StartDate <= ? AND EndDate >= ? "
                                             "AND Deleted = 0"),
                              {last, first});
        while (q.next()) {
            const std::optional<AbsencePeriod> period =
                AbsencePeriod::read(q.value(1), q.value(2), q.value(3), q.value(4), q.value(6));
            // A row that AbsencePeriod::read makes no period of is left out, so it covers no day.
            if (period)
                m_members[key(q.value(0).toString())].absences.append({*period, q.value(5)});
        }
    }
    periods(QStringLiteral("SELECT UserID, StartDate, EndDate, AmountType, Amount "
                           "FROM tblOvertime WHERE StartDate <= ? AND EndDate >= ? "
                           "AND Deleted = 0"),
            &Member::overtime);

    QSqlQuery types = c.query(QStringLiteral("SELECT DataValue, Description FROM "
                                             "tblLookupDataTable WHERE TableNumber = 4"));
    while (types.next()) {
        const std::optional<double> code = memberdaysNumber(types.value(0));
        // The first description of a code stays when the list holds the code twice.
        if (code && !m_absenceTypes.contains(qint32(*code)))
            m_absenceTypes.insert(qint32(*code), types.value(1).toString());
    }
}

const MemberDays::Period *MemberDays::covering(const QList<Period> &periods, qint32 day)
{
    // Both bounds belong to the period, and where rows overlap the earlier one in the list wins.
    // The pointer leads into the list and lasts only as long as the list is unchanged.
    for (const Period &p : periods) {
        if (p.start <= day && p.end >= day)
            return &p;
    }
    return nullptr;
}

const MemberDays::Member &MemberDays::member(const QString &userId) const
{
    // An unknown identifier gets the shared empty member, so callers need no null check. The
    // reference must not outlive this object.
    const auto found = m_members.constFind(key(userId));
    return found == m_members.constEnd() ? m_nobody : *found;
}

std::optional<double> MemberDays::Member::expectedHours(qint32 first, qint32 last) const
{
    // Summed as weekly hours and divided once: seven days of 40 are 40.
    std::optional<double> weeklySum;
    for (qint32 day = first; day <= last; ++day) {
        const ContractPeriod *contract = contracts.on(day);
        // A skipped day adds nothing, yet the division by 7 stays the same: five days at 40 and
        // two without daily hours give 200 / 7, about 28.57.
        if (withoutDailyHours(contract))
            continue;
        // The sum comes into being with the first day that counts, which keeps an expectation of 0
        // hours apart from no expectation at all.
        weeklySum = weeklySum.value_or(0)
                    + WeeklyHoursValue::hours(contract ? contract->weeklyHours : weeklyHours);
    }
    if (!weeklySum)
        return std::nullopt;
    return *weeklySum / 7;
}

bool MemberDays::Member::withoutDailyHours(qint32 day) const
{
    return withoutDailyHours(contracts.on(day));
}

bool MemberDays::Member::withoutDailyHours(const ContractPeriod *contract) const
{
    // The one rule of daily hours, for a contract row and the tracker record
    // alike: 0 hours over no shifts and 40 over an empty cell expect nothing.
    return contract ? !contract->givesDailyHours() : !recordGivesDailyHours;
}

double MemberDays::Member::overtimeAllowance(qint32 day, int decimalPlaces) const
{
    const Period *p = covering(overtime, day);
    if (!p)
        return 0;
    return modGeneral::overtimeAllowance(p->a, p->b, decimalPlaces);
}

QString MemberDays::absence(const Member &member, qint32 day) const
{
    // The absence that takes the day (AbsencePeriod::takesBefore), as the
    // holiday figures and the payroll count it.
    const Absence *found = nullptr;
    for (const Absence &absence : member.absences) {
        // A later row replaces the one found only if it takes the day before it, so the order of
        // the rows matters only where takesBefore prefers neither.
        if (absence.period.covers(day) && (!found || absence.period.takesBefore(found->period)))
            found = &absence;
    }
    if (!found)
        return QString();
    const std::optional<double> code = memberdaysNumber(found->code);
    // A code with a fraction, such as 2.5, is not cut down to 2, which would show the description
    // of another type.
    if (!code || *code != qint32(*code))
        return QStringLiteral("Unknown");
    const auto type = m_absenceTypes.constFind(qint32(*code));
    return type == m_absenceTypes.constEnd() ? QStringLiteral("Unknown") : *type;
}

} // namespace qelm
