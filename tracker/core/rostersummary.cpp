#include "rostersummary.h"

#include "memberdays.h"
#include "attendanceday.h"

#include "platform/core/connection.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QLocale>
#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <cstdio>
#include <limits>

namespace qelm {

namespace {

const char *const DayColumns[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};

// The day and total columns, in the order of the values store() writes.
const QStringList &valueColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const char *day : DayColumns) {
            names << QLatin1String(day) + QStringLiteral("TimeStart")
                  << QLatin1String(day) + QStringLiteral("TimeEnd");
        }
        names << QStringLiteral("TotalHours") << QStringLiteral("HourlyRate")
              << QStringLiteral("Total");
        return names;
    }();
    return columns;
}

const QString &insertSummary()
{
    static const QString sql = [] {
        const QStringList marks(valueColumns().size() + 2, QStringLiteral("?"));
        return QStringLiteral("INSERT INTO tblRosterSummary (%1, UserID, WeekCommencing) "
                              "VALUES (%2)")
            .arg(valueColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }();
    return sql;
}

const QString &updateSummary()
{
    static const QString sql = QStringLiteral("UPDATE tblRosterSummary SET %1 = ? "
                                              "WHERE UserID = ? AND WeekCommencing = ?")
                                   .arg(valueColumns().join(QStringLiteral(" = ?, ")));
    return sql;
}

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

std::optional<double> number(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return vb::CDbl(value);
}

// Weeks in the order of the table: member (as the database orders them,
// without regard to case), then Monday.
using WeekKey = QPair<QString, qint32>;
WeekKey keyOf(const QString &userId, qint32 weekStart)
{
    return {MemberDays::key(userId), weekStart};
}

// A whole rebuild reads every member's rows in turn, and the rows of one day
// lie together in the file, a page holding the day of several members: a
// page cache that holds a member's pages (one a day) serves the next members
// from memory instead of reading each page again for each of them. On
// SQLite, for as long as it lives; the connection's own size comes back.
class WiderPageCache
{
public:
    explicit WiderPageCache(db::Connection &connection) : m_connection(connection)
    {
        if (connection.backend() != db::Backend::SQLite)
            return;
        m_before = connection.scalar(QStringLiteral("PRAGMA cache_size"));
        // 32 MiB: a page a day for decades of days. A fixed number, as
        // PRAGMA takes no bound values.
        connection.execute(QStringLiteral("PRAGMA cache_size = -32768"));
    }
    ~WiderPageCache()
    {
        if (!m_before.isValid())
            return;
        try {
            m_connection.execute(
                QStringLiteral("PRAGMA cache_size = %1").arg(m_before.toLongLong()));
        } catch (const std::exception &) {
            // The connection keeps the wider cache until it closes.
        }
    }
    WiderPageCache(const WiderPageCache &) = delete;
    WiderPageCache &operator=(const WiderPageCache &) = delete;

private:
    db::Connection &m_connection;
    QVariant m_before;
};

} // namespace

qint32 RosterSummary::weekOf(qint32 day)
{
    const int weekday = DateFunctions::dayZero().addDays(day).dayOfWeek();
    return weekday == 7 ? day + 1 : day - (weekday - 1);
}

qint32 RosterSummary::zeroDay()
{
    return qint32(DateFunctions::dayZero().daysTo(QDate(1899, 12, 30)));
}

QString RosterSummary::numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString RosterSummary::weekText(qint32 weekStart)
{
    // "yyyy-MM-dd", written for every week of a rebuild without the
    // locale's date formatting.
    const QDate date = DateFunctions::dayZero().addDays(weekStart);
    if (date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(text);
}

QList<AttendanceDay> RosterSummary::counted(const QList<RosterRow> &rows)
{
    QList<AttendanceDay::Row> days;
    days.reserve(rows.size());
    for (const RosterRow &row : rows)
        days.append({row.swipeDate1.isNull() ? 0 : SwipeMoment{row.swipeDate1, {}}.dayNumber(),
                     row.swipes});
    return AttendanceDay::nightShifts(days);
}

void RosterSummary::addRow(Week &week, const RosterRow &row, const AttendanceDay &day)
{
    // A row that only closed the night before belongs to that night.
    if (day.onlyClosesNightBefore())
        return;
    // Callers pass rows with at least one swipe; the day is SwipeDate1's.
    const SwipeMoment first = *day.first();
    const qint32 dayNumber = SwipeMoment{row.swipeDate1, {}}.dayNumber();
    const int weekday = DateFunctions::dayZero().addDays(dayNumber).dayOfWeek() - 1;
    const SwipeMoment last = *day.last();
    const bool single = day.singleSwipe();
    week.days[weekday] =
        QPair<QString, QString>{SwipeMoment::hourMinute(first.time),
                                single ? QStringLiteral("-") : SwipeMoment::hourMinute(last.time)};
    if (single)
        return;
    // The day's shifts: a swipe that pairs with nothing adds no time.
    week.minutes += day.workedMinutes();
    week.pair = QPair<qint32, qint32>{dayNumber, last.dayNumber()};
}

RosterSummary::RosterSummary(db::Connection &connection) : m_connection(connection) {}

RosterSummary::~RosterSummary() = default;

void RosterSummary::loadShifts()
{
    m_shifts.clear();
    m_shiftsId.clear();
    m_shiftsOf = nullptr;
    ContractPeriods::readAll(m_connection, std::numeric_limits<qint32>::min(),
                             std::numeric_limits<qint32>::max(),
                             [this](const QString &userId, const ContractPeriod &period) {
                                 m_shifts[MemberDays::key(userId)].append(period);
                             });
}

QVariantList RosterSummary::rateValues(const QString &userId, qint64 minutes,
                                       const QPair<qint32, qint32> &lookup) const
{
    // The member's contract from the first pair's day to the last's.
    const ContractPeriods *contracts = shiftsOf(userId);
    const ContractPeriod *contract =
        contracts ? contracts->over(lookup.first, lookup.second) : nullptr;
    const std::optional<double> rate = contract ? number(contract->hourlyRate) : std::nullopt;
    if (!rate)
        return {nullText(), nullText()};
    const double hours = vb::Round(double(minutes) / 60, 3);
    return {numberText(*rate), numberText(hours * *rate)};
}

const ContractPeriods *RosterSummary::shiftsOf(const QString &userId) const
{
    if (m_shiftsOf && userId == m_shiftsId)
        return m_shiftsOf;
    const auto found = m_shifts.constFind(MemberDays::key(userId));
    m_shiftsId = userId;
    m_shiftsOf = found == m_shifts.cend() ? nullptr : &*found;
    return m_shiftsOf;
}

void RosterSummary::insert(const QString &sql, db::SqliteStatement &statement,
                           const QVariantList &values)
{
    if (statement.bind(values)) {
        statement.run();
        return;
    }
    m_connection.execute(sql, values);
}

void RosterSummary::store(const Week &week, const QPair<qint32, qint32> &lookup, bool replace)
{
    QVariantList values;
    for (const auto &day : week.days) {
        if (day)
            values << day->first << day->second;
        else
            values << nullText() << nullText();
    }
    values << numberText(vb::Round(double(week.minutes) / 60, 3));
    values += rateValues(week.userId, week.minutes, lookup);
    values << week.userId << weekText(week.weekStart);
    const QVariant first =
        week.pair ? QVariant(week.pair->first) : QVariant(QMetaType::fromType<int>());
    const QVariant last =
        week.pair ? QVariant(week.pair->second) : QVariant(QMetaType::fromType<int>());
    static const QString insertWeek =
        QStringLiteral("INSERT INTO tblRebuildWeeks (PairFirst, PairLast, UserID, WeekStart) "
                       "VALUES (?, ?, ?, ?)");
    if (!replace) {
        // A whole rebuild inserts every week: on SQLite straight through
        // the engine, the statements prepared once.
        if (!m_insertSummary) {
            m_insertSummary = std::make_unique<db::SqliteStatement>();
            m_insertWeek = std::make_unique<db::SqliteStatement>();
            if (!m_insertSummary->prepare(m_connection, insertSummary())
                || !m_insertWeek->prepare(m_connection, insertWeek)) {
                m_insertSummary = std::make_unique<db::SqliteStatement>();
                m_insertWeek = std::make_unique<db::SqliteStatement>();
            }
        }
        insert(insertSummary(), *m_insertSummary, values);
        insert(insertWeek, *m_insertWeek, {first, last, week.userId, week.weekStart});
        return;
    }
    if (m_connection.execute(updateSummary(), values) == 0)
        m_connection.execute(insertSummary(), values);
    if (m_connection.execute(QStringLiteral("UPDATE tblRebuildWeeks SET PairFirst = ?, "
                                            "PairLast = ? WHERE UserID = ? AND WeekStart = ?"),
                             {first, last, week.userId, week.weekStart})
        == 0)
        m_connection.execute(insertWeek, {first, last, week.userId, week.weekStart});
}

void RosterSummary::setRate(const QString &userId, qint32 weekStart, qint64 minutes,
                            const QPair<qint32, qint32> &lookup)
{
    QVariantList values = rateValues(userId, minutes, lookup);
    values << userId << weekText(weekStart);
    m_connection.execute(QStringLiteral("UPDATE tblRosterSummary SET HourlyRate = ?, Total = ? "
                                        "WHERE UserID = ? AND WeekCommencing = ?"),
                         values);
}

void RosterSummary::remove(const QString &userId, qint32 weekStart)
{
    m_connection.execute(
        QStringLiteral("DELETE FROM tblRosterSummary WHERE UserID = ? AND WeekCommencing = ?"),
        {userId, weekText(weekStart)});
    m_connection.execute(
        QStringLiteral("DELETE FROM tblRebuildWeeks WHERE UserID = ? AND WeekStart = ?"),
        {userId, weekStart});
}

QPair<qint32, qint32> RosterSummary::carriedInto(const QString &userId, qint32 weekStart)
{
    QSqlQuery q = m_connection.query(
        QStringLiteral("SELECT PairFirst, PairLast FROM tblRebuildWeeks "
                       "WHERE (UserID, WeekStart) < (?, ?) AND PairFirst IS NOT NULL "
                       "ORDER BY UserID DESC, WeekStart DESC LIMIT 1"),
        {userId, weekStart});
    if (!q.next())
        return {zeroDay(), zeroDay()};
    return {q.value(0).toInt(), q.value(1).toInt()};
}

QStringList RosterSummary::members()
{
    // One index step a member rather than a pass over every row.
    QSqlQuery q = m_connection.query(QStringLiteral(
        "WITH RECURSIVE members(id) AS ("
        "SELECT MIN(UserID) FROM tblRoster "
        "UNION ALL SELECT (SELECT MIN(UserID) FROM tblRoster WHERE UserID > members.id) "
        "FROM members WHERE members.id IS NOT NULL) "
        "SELECT id FROM members WHERE id IS NOT NULL ORDER BY id"));
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

QList<RosterRow> RosterSummary::rowsOfMember(const QString &userId)
{
    return RosterRow::select(m_connection,
                             QStringLiteral("WHERE UserID = ? ORDER BY SwipeDate1 NULLS FIRST, %1")
                                 .arg(RosterRow::rowRefColumn(m_connection.backend())),
                             {userId});
}

void RosterSummary::rebuildWhole()
{
    const WiderPageCache cache(m_connection);
    m_connection.execute(QStringLiteral("DELETE FROM tblRosterSummary"));
    m_connection.execute(QStringLiteral("DELETE FROM tblRebuildWeeks"));
    loadShifts();
    QPair<qint32, qint32> carry{zeroDay(), zeroDay()};
    const auto finish = [&](const Week &week) {
        if (week.pair)
            carry = *week.pair;
        store(week, carry, false);
    };
    for (const QString &member : members()) {
        std::optional<Week> current;
        const QList<RosterRow> rows = rowsOfMember(member);
        const QList<AttendanceDay> days = counted(rows);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const RosterRow &row = rows.at(i);
            if (days.at(i).onlyClosesNightBefore())
                continue;
            if (row.swipeDate1.isNull() || row.swipes.isEmpty()) {
                throw VbError(vberr::InvalidUseOfNull,
                              QStringLiteral("modGeneral::RebuildRosterSummary"),
                              QStringLiteral("Invalid use of Null: a roster row of %1 has no "
                                             "day.")
                                  .arg(row.userId));
            }
            const qint32 week = weekOf(SwipeMoment{row.swipeDate1, {}}.dayNumber());
            if (!current || current->userId != row.userId || current->weekStart != week) {
                if (current)
                    finish(*current);
                current = Week{};
                current->userId = row.userId;
                current->weekStart = week;
            }
            addRow(*current, row, days.at(i));
        }
        if (current)
            finish(*current);
    }
}

void RosterSummary::rebuildChanged(const QList<QPair<QString, qint32>> &days,
                                   const QSet<QString> &shiftMembers)
{
    loadShifts();
    QSet<QString> whole;
    for (const QString &member : shiftMembers)
        whole.insert(MemberDays::key(member));

    // The weeks to redo, the rows read for them, and the weeks they had.
    QMap<WeekKey, QString> affected; // key -> the member as stored or read
    QMap<qint32, QSet<QString>> weeksToRead;
    for (const auto &[userId, day] : days) {
        if (whole.contains(MemberDays::key(userId)))
            continue;
        // A changed day may end the night begun the day before, in the week
        // before, or begin one that the next day's row ends, in the week
        // after (a file of ins imported after the file of outs).
        for (const qint32 week : {weekOf(day - 1), weekOf(day), weekOf(day + 1)}) {
            affected.insert(keyOf(userId, week), userId);
            weeksToRead[week].insert(MemberDays::key(userId));
        }
    }
    QMap<WeekKey, Week> fresh;
    const auto collect = [&](const RosterRow &row, const AttendanceDay &day) {
        if (day.onlyClosesNightBefore())
            return;
        if (row.swipeDate1.isNull() || row.swipes.isEmpty())
            throw VbError(vberr::InvalidUseOfNull, QStringLiteral("RosterSummary::rebuildChanged"),
                          QStringLiteral("A roster row has no day."));
        const qint32 week = weekOf(SwipeMoment{row.swipeDate1, {}}.dayNumber());
        const WeekKey key = keyOf(row.userId, week);
        auto found = fresh.find(key);
        if (found == fresh.end()) {
            found = fresh.insert(key, Week{});
            found->userId = row.userId;
            found->weekStart = week;
        }
        addRow(*found, row, day);
        affected.insert(key, row.userId);
    };
    const db::Backend backend = m_connection.backend();
    for (auto it = weeksToRead.constBegin(); it != weeksToRead.constEnd(); ++it) {
        // In day order, the order of the day index; rows gather by member.
        // The days either side are read for the nights crossing the week's
        // ends (Sunday to Saturday, as weekOf counts them).
        const QList<RosterRow> rows = RosterRow::select(
            m_connection,
            QStringLiteral("WHERE SwipeDate1 BETWEEN ? AND ? ORDER BY SwipeDate1, %1")
                .arg(RosterRow::rowRefColumn(backend)),
            {it.key() - 2, it.key() + 6});
        QHash<QString, QList<RosterRow>> byMember;
        for (const RosterRow &row : rows) {
            if (it.value().contains(MemberDays::key(row.userId)))
                byMember[MemberDays::key(row.userId)].append(row);
        }
        for (const QList<RosterRow> &memberRows : std::as_const(byMember)) {
            const QList<AttendanceDay> days = counted(memberRows);
            for (qsizetype i = 0; i < memberRows.size(); ++i) {
                const RosterRow &row = memberRows.at(i);
                const qint32 day =
                    row.swipeDate1.isNull() ? 0 : SwipeMoment{row.swipeDate1, {}}.dayNumber();
                if (day >= it.key() - 1 && day <= it.key() + 5)
                    collect(row, days.at(i));
            }
        }
    }
    for (const QString &member : shiftMembers) {
        QSqlQuery old = m_connection.query(
            QStringLiteral("SELECT UserID, WeekStart FROM tblRebuildWeeks WHERE UserID = ?"),
            {member});
        while (old.next())
            affected.insert(keyOf(old.value(0).toString(), old.value(1).toInt()),
                            old.value(0).toString());
        const QList<RosterRow> rows = rowsOfMember(member);
        const QList<AttendanceDay> days = counted(rows);
        for (qsizetype i = 0; i < rows.size(); ++i)
            collect(rows.at(i), days.at(i));
    }

    // In the table's order, so that each week finds the pairs before it as
    // they now are; weeks without a pair after a changed one take the
    // changed carry.
    for (auto it = affected.constBegin(); it != affected.constEnd(); ++it) {
        const QString &userId = it.value();
        const qint32 weekStart = it.key().second;
        std::optional<std::optional<QPair<qint32, qint32>>> before; // the week's old pair, if any
        {
            QSqlQuery old =
                m_connection.query(QStringLiteral("SELECT PairFirst, PairLast FROM tblRebuildWeeks "
                                                  "WHERE UserID = ? AND WeekStart = ?"),
                                   {userId, weekStart});
            if (old.next()) {
                before.emplace();
                if (!old.value(0).isNull())
                    *before = QPair<qint32, qint32>{old.value(0).toInt(), old.value(1).toInt()};
            }
        }
        const auto week = fresh.constFind(it.key());
        QPair<qint32, qint32> carry;
        if (week == fresh.constEnd()) {
            if (!before)
                continue; // made and gone again since the last start
            remove(userId, weekStart);
            carry = carriedInto(userId, weekStart);
        } else {
            carry = week->pair ? *week->pair : carriedInto(userId, weekStart);
            store(*week, carry, before.has_value());
            // The same pair as before: nothing after it changes.
            if (week->pair && before && *before == week->pair)
                continue;
        }
        QString after = userId;
        qint32 afterWeek = weekStart;
        for (;;) {
            QSqlQuery next = m_connection.query(
                QStringLiteral("SELECT UserID, WeekStart, PairFirst FROM tblRebuildWeeks "
                               "WHERE (UserID, WeekStart) > (?, ?) "
                               "ORDER BY UserID, WeekStart LIMIT 1"),
                {after, afterWeek});
            if (!next.next() || !next.value(2).isNull())
                break;
            after = next.value(0).toString();
            afterWeek = next.value(1).toInt();
            if (affected.contains(keyOf(after, afterWeek)))
                break;
            setRate(after, afterWeek, 0, carry);
        }
    }
}

} // namespace qelm
