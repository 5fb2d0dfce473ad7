/*
 * Reads the staff, contract, shift, absence and overtime tables once and then answers questions
 * about a member and a day from memory. The constructor runs all queries and fills hashes by
 * member; the other methods only look things up. Each UserID passes through key() both when stored
 * and when asked for, so the two sides must keep using it. Periods are loaded only if they touch
 * the days first to last, so answers are complete only for days within that range.
 */
#include "memberdays.h"

#include "daystate.h"

#include "platform/connection.h"

#include <QSqlQuery>

namespace qelm {

namespace {

// Null compares as no number at all: a period with a Null bound covers nothing.
std::optional<double> number(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    // Text that is not a number is treated like Null.
    bool ok = false;
    const double n = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

MemberDays::MemberDays(db::Connection &c, qint32 first, qint32 last)
{
    QSqlQuery names = c.query(QStringLiteral("SELECT UserID, UserRealName FROM tblUsers"));
    while (names.next()) {
        const QString id = key(names.value(0).toString());
        // If two rows share a key, the first one read wins; the tables below follow the same rule.
        if (!m_names.contains(id))
            m_names.insert(id, names.value(1).toString());
    }

    // The join leaves out members who lack a row in either table. The query after it reads
    // tblTrackerUserInfo alone, so weeklyHours() can answer where contract() cannot.
    QSqlQuery contracts = c.query(
        QStringLiteral("SELECT tblUsers.UserID, WeeklyHours, WeeklyShifts "
                       "FROM tblUsers, tblTrackerUserInfo "
                       "WHERE tblUsers.UserID = tblTrackerUserInfo.UserID"));
    while (contracts.next()) {
        const QString id = key(contracts.value(0).toString());
        if (!m_contracts.contains(id))
            m_contracts.insert(id, {contracts.value(1), contracts.value(2)});
    }

    QSqlQuery info = c.query(QStringLiteral("SELECT UserID, WeeklyHours FROM tblTrackerUserInfo"));
    while (info.next()) {
        const QString id = key(info.value(0).toString());
        if (!m_weeklyHours.contains(id))
            m_weeklyHours.insert(id, info.value(1));
    }

    const auto periods = [&c, first, last](const QString &sql,
                                           QHash<QString, QList<Period>> &into) {
        // The bounds are crossed on purpose: a period touches the range if it starts by the last
        // day and ends no earlier than the first. For days 100 to 106, a period of 98 to 100 is
        // kept and one of 107 to 110 is not.
        QSqlQuery q = c.query(sql, {last, first});
        while (q.next()) {
            const std::optional<double> start = number(q.value(1));
            const std::optional<double> end = number(q.value(2));
            if (!start || !end)
                continue;
            // The shift query has no fourth or fifth column and the absence query no fifth. Qt
            // returns an invalid QVariant for a missing column, so only overtime rows fill both
            // values.
            into[key(q.value(0).toString())].append({*start, *end, q.value(3), q.value(4)});
        }
    };
    periods(QStringLiteral("SELECT UserID, StartDate, EndDate FROM tblWeeklyShifts "
                           "WHERE StartDate <= ? AND EndDate >= ?"),
            m_shifts);
    periods(QStringLiteral("SELECT UserID, StartDate, EndDate, AbsentCode FROM tblAbsences "
                           "WHERE StartDate <= ? AND EndDate >= ?"),
            m_absences);
    periods(QStringLiteral("SELECT UserID, StartDate, EndDate, AmountType, Amount "
                           "FROM tblOvertime WHERE StartDate <= ? AND EndDate >= ? "
                           "AND Deleted = 0"),
            m_overtime);

    QSqlQuery types = c.query(QStringLiteral("SELECT DataValue, Description FROM "
                                             "tblLookupDataTable WHERE TableNumber = 4"));
    while (types.next()) {
        const std::optional<double> code = number(types.value(0));
        if (code && !m_absenceTypes.contains(qint32(*code)))
            m_absenceTypes.insert(qint32(*code), types.value(1).toString());
    }
}

// Both bounds count as covered. Where periods overlap, the first one read is returned, and the
// queries set no order. The pointer leads into the hash, which is not changed after construction.
const MemberDays::Period *MemberDays::covering(const QHash<QString, QList<Period>> &periods,
                                               const QString &userId, qint32 day)
{
    const auto found = periods.constFind(key(userId));
    if (found == periods.constEnd())
        return nullptr;
    for (const Period &p : *found) {
        if (p.start <= day && p.end >= day)
            return &p;
    }
    return nullptr;
}

QString MemberDays::name(const QString &userId) const
{
    return m_names.value(key(userId));
}

bool MemberDays::hasShift(const QString &userId, qint32 day) const
{
    return covering(m_shifts, userId, day) != nullptr;
}

QString MemberDays::absence(const QString &userId, qint32 day) const
{
    const Period *p = covering(m_absences, userId, day);
    // An empty text means not absent, while an absence whose type cannot be named gives "Unknown",
    // so callers can tell the two apart.
    if (!p)
        return QString();
    const std::optional<double> code = number(p->a);
    // Only whole codes are looked up: 3.0 passes, but 3.5 would be cut to 3 and take the wrong
    // description.
    if (!code || *code != qint32(*code))
        return QStringLiteral("Unknown");
    const auto type = m_absenceTypes.constFind(qint32(*code));
    return type == m_absenceTypes.constEnd() ? QStringLiteral("Unknown") : *type;
}

std::optional<MemberDays::Contract> MemberDays::contract(const QString &userId) const
{
    const auto found = m_contracts.constFind(key(userId));
    if (found == m_contracts.constEnd())
        return std::nullopt;
    return *found;
}

double MemberDays::overtimeAllowance(const QString &userId, qint32 day, int decimalPlaces) const
{
    const Period *p = covering(m_overtime, userId, day);
    if (!p)
        return 0;
    // For overtime rows the two values are AmountType and Amount, in the order the query selects
    // them.
    return modGeneral::overtimeAllowance(p->a, p->b, decimalPlaces);
}

QVariant MemberDays::weeklyHours(const QString &userId) const
{
    // A member without a row gives an invalid QVariant, and a stored Null comes back as Null.
    return m_weeklyHours.value(key(userId));
}

} // namespace qelm
