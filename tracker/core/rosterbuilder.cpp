#include "rosterbuilder.h"

#include "memberdays.h"
#include "rostergrid.h"
#include "rosterrow.h"

#include "attendanceday.h"
#include "datehelpers.h"
#include "daystate.h"
#include "rtvpreferences.h"
#include "weeklyhoursvalue.h"

#include "platform/core/connection.h"
#include "platform/core/hourstext.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QHashFunctions>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace qelm {

namespace {

// Marks of the day-state list of a staff row besides the states 0 to 6.
constexpr qint32 NoShiftMark = -99;
constexpr qint32 StoredColourMark = -1;

// GetHour12 of the slot's text; only the time part counts for it.
QString hour12(const SwipeMoment &m)
{
    if (const std::optional<int> minute = SwipeMoment::minuteOfDay(m.time)) {
        const int hour = *minute / 60;
        return QString::number(hour > 12 ? hour - 12 : hour);
    }
    return modGeneral::GetHour12(QStringLiteral("01/01/2000 ") + m.time.toString());
}

std::optional<double> dayValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return vb::CDbl(value);
}

// The case-folded key (MemberDays::key) of each identifier met, folded once
// rather than for every row of the member.
class MemberKeys
{
public:
    const QString &key(const QString &userId)
    {
        auto found = m_keys.constFind(userId);
        if (found == m_keys.constEnd())
            found = m_keys.insert(userId, MemberDays::key(userId));
        return *found;
    }

private:
    QHash<QString, QString> m_keys;
};

// The swipes of the rows read: each row's member and its swipes' days and
// times hashed on their own, the rows' hashes added up (under two seeds, 128
// bits), so that neither the rows' order nor the codes an analysis stores
// change the digest, and no text of the whole period is made or sorted.
class SwipeDigest
{
public:
    void add(const QString &memberKey, const RosterRow &row)
    {
        for (int s = 0; s < 2; ++s) {
            size_t h = qHash(memberKey, Seeds[s]);
            for (const RosterRow::Slot &slot : row.swipes)
                h = qHashMulti(h, valueHash(slot.date, Seeds[s]), valueHash(slot.time, Seeds[s]));
            m_sums[s] += quint64(h);
        }
        m_count += row.swipes.size();
    }

    RosterBuilder::Swipes swipes() const
    {
        return {m_count,
                QByteArray::number(m_sums[0], 16) + '-' + QByteArray::number(m_sums[1], 16)};
    }

private:
    static size_t valueHash(const QVariant &value, size_t seed)
    {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return qHash(value.toLongLong(), seed);
        case QMetaType::QString:
            return qHash(*static_cast<const QString *>(value.constData()), seed);
        default:
            return qHash(value.toString(), seed);
        }
    }

    static constexpr size_t Seeds[2] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};
    quint64 m_sums[2] = {0, 0};
    qint64 m_count = 0;
};

} // namespace

struct RosterBuilder::Filter
{
    // Conditions on the member column (%1), with their values in order.
    QStringList conditions;
    QVariantList params;

    QString sql(const QString &column) const
    {
        QStringList parts;
        for (const QString &c : conditions)
            parts << c.arg(column);
        return parts.join(QStringLiteral(" AND "));
    }
};

RosterBuilder::RosterBuilder(db::Connection &connection) : m_connection(connection) {}

QString RosterBuilder::lookUp(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = m_connection.query(sql, params);
    return q.next() ? q.value(0).toString() : QString();
}

RosterBuilder::Filter RosterBuilder::filterFor(const RosterRequest &r)
{
    Filter f;
    if (!r.userId.isEmpty() || !r.userRealName.isEmpty()) {
        const QString id = !r.userId.isEmpty()
                               ? r.userId
                               : lookUp(QStringLiteral("SELECT UserID FROM tblUsers "
                                                       "WHERE UserRealName = ?"),
                                        {r.userRealName});
        f.conditions << QStringLiteral("%1 = ?");
        f.params << id;
    }
    const bool allDepartments = r.departmentName == RosterRequest::allDepartments();
    if (!allDepartments && (!r.departmentName.isEmpty() || !r.departmentId.isEmpty())) {
        QString id = r.departmentId;
        if (id.isEmpty()) {
            // A name stands for the department of that name in the company
            // shown, so another company's namesake is never taken.
            id = r.companyId.isEmpty()
                     ? lookUp(QStringLiteral("SELECT DepartmentID FROM tblDepartment "
                                             "WHERE DepartmentName = ?"),
                              {r.departmentName})
                     : lookUp(QStringLiteral("SELECT DepartmentID FROM tblDepartment "
                                             "WHERE DepartmentName = ? AND CompanyID = ?"),
                              {r.departmentName, r.companyId});
        }
        f.conditions << QStringLiteral(
            "%1 IN (SELECT tblUsers.UserID FROM tblUsers, tblTrackerUserInfo "
            "WHERE tblUsers.UserID = tblTrackerUserInfo.UserID "
            "AND tblTrackerUserInfo.DepartmentID = ?)");
        f.params << id;
    }
    if (allDepartments && !r.companyId.isEmpty()) {
        // A company without departments stands for every member with a
        // tracker record; deleted departments count like the others.
        f.conditions << QStringLiteral(
            "%1 IN (SELECT tblTrackerUserInfo.UserID FROM tblTrackerUserInfo "
            "WHERE NOT EXISTS (SELECT 1 FROM tblDepartment WHERE CompanyID = ?) "
            "OR tblTrackerUserInfo.DepartmentID IN "
            "(SELECT DepartmentID FROM tblDepartment WHERE CompanyID = ?))");
        f.params << r.companyId << r.companyId;
    }
    return f;
}

std::pair<qint32, qint32> RosterBuilder::period(const RosterRequest &r)
{
    const qint32 first = qint32(DateFunctions().DateToDayNumber(r.start));
    const int days = r.method == RosterRequest::Weekly
                         ? 7
                         : modGeneral::GetDaysInMonth(qint16(r.start.month()), r.start.year());
    return {first, first + days - 1};
}

QString RosterBuilder::rowsClause(const Filter &filter, qint32 first, qint32 last,
                                  QVariantList &params)
{
    // The days either side as well, for the nights that cross the period's ends.
    QString tail = QStringLiteral("WHERE SwipeDate1 BETWEEN ? AND ?");
    params = {first - 1, last + 1};
    if (!filter.conditions.isEmpty()) {
        tail += QStringLiteral(" AND ") + filter.sql(QStringLiteral("UserID"));
        params += filter.params;
    }
    return tail;
}

RosterBuilder::Swipes RosterBuilder::swipesNow(const RosterRequest &r)
{
    if (r.method != RosterRequest::Weekly && r.method != RosterRequest::Monthly)
        return {};
    const auto [first, last] = period(r);
    QVariantList params;
    const QString tail = rowsClause(filterFor(r), first, last, params);
    MemberKeys keys;
    SwipeDigest digest;
    RosterRow::forEach(m_connection, tail, params,
                       [&](RosterRow &&row) { digest.add(keys.key(row.userId), row); });
    return digest.swipes();
}

// The rows of a grid's period, and the members it lists in their order.
struct RosterBuilder::PeriodRows
{
    QStringList members;
    // Each member's rows by MemberDays::key, in day order.
    QHash<QString, QList<RosterRow>> rowsOf;
};

RosterBuilder::PeriodRows RosterBuilder::readPeriod(const Filter &filter, qint32 first, qint32 last,
                                                    bool weekly)
{
    // The rows of the period, in day order, which the day index gives
    // without sorting; they are put in member order here. A weekly grid asks
    // for the day after it too, whose rows give their member a grid row but
    // fill nothing.
    QVariantList params;
    const QString tail = rowsClause(filter, first, last, params)
                         + QStringLiteral(" ORDER BY SwipeDate1, %1")
                               .arg(RosterRow::rowRefColumn(m_connection.backend()));

    // Members in order, each with its rows of the period.
    PeriodRows period;
    QSet<QString> listed;
    // Each member listed: its key and its identifier as first read.
    QList<std::pair<QString, QString>> members;
    MemberKeys keys;
    SwipeDigest digest;
    RosterRow::forEach(m_connection, tail, params, [&](RosterRow &&record) {
        const QString &key = keys.key(record.userId);
        digest.add(key, record);
        const std::optional<double> date = dayValue(record.swipeDate1);
        const bool gives = date && *date >= first && *date <= (weekly ? first + 7 : last);
        auto found = period.rowsOf.find(key);
        if (found == period.rowsOf.end())
            found = period.rowsOf.insert(key, {});
        if (gives && !listed.contains(key)) {
            listed.insert(key);
            members.append({key, record.userId});
        }
        found->append(std::move(record));
    });
    m_swipesRead = digest.swipes();
    // As the database orders them: without regard to case.
    std::sort(members.begin(), members.end());
    period.members.reserve(members.size());
    for (const auto &member : std::as_const(members))
        period.members << member.second;
    return period;
}

QStringList RosterBuilder::everyMember(const Filter &filter, const PeriodRows &period)
{
    // Every member with any roster row: one index step a member, not their
    // whole history.
    QString distinct = QStringLiteral(
        "WITH RECURSIVE members(id) AS ("
        "SELECT MIN(UserID) FROM tblRoster "
        "UNION ALL SELECT (SELECT MIN(UserID) FROM tblRoster WHERE UserID > members.id) "
        "FROM members WHERE members.id IS NOT NULL) "
        "SELECT id FROM members WHERE id IS NOT NULL");
    if (!filter.conditions.isEmpty())
        distinct += QStringLiteral(" AND ") + filter.sql(QStringLiteral("id"));
    distinct += QStringLiteral(" ORDER BY id");
    QStringList all;
    QSqlQuery q = m_connection.query(distinct, filter.params);
    while (q.next()) {
        const QString id = q.value(0).toString();
        const auto found = period.rowsOf.constFind(MemberDays::key(id));
        all << (found != period.rowsOf.constEnd() && !found->isEmpty() ? found->first().userId
                                                                       : id);
    }
    return all;
}

namespace {

// The cells of a grid being made: the heading row, a row a member, the name
// column, a column a day and the period total.
struct GridCells
{
    GridCells(const RosterRequest &r, bool weekly, int days, int members, int gridWidth)
        : rows(members + 1), cols(days + 3), lastDayCol(days + 1), cells(qsizetype(rows) * cols),
          widths(cols, 0)
    {
        const int width = int(vb::Round((gridWidth - 2500) / double(days)));
        int nameStyle = 3;
        if (weekly && width >= 1000) {
            emptyDay = QStringLiteral("-------------");
            nameStyle = 1;
        } else if (weekly && width >= 500) {
            emptyDay = QStringLiteral("--------");
            nameStyle = 2;
        }
        widths.fill(std::max(width, 0));
        widths[0] = 0;
        widths[1] = 1700;
        widths[cols - 1] = 700;
        at(0, 1).text = QStringLiteral("Staff Member");
        for (int c = 2; c <= lastDayCol; ++c) {
            const QDate date = r.start.addDays(c - 2);
            at(0, c).text = weekly ? modGeneral::GetDayName(date, nameStyle)
                                   : QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
        }
        at(0, cols - 1).text = weekly ? QStringLiteral("Duration") : QStringLiteral("Hours");
    }

    RosterGrid::Cell &at(int row, int col) { return cells[qsizetype(row) * cols + col]; }

    // Days after a member's last roster row, and a name cell left empty.
    void fillEmpty(quint32 absentColour)
    {
        for (int row = 0; row < rows; ++row) {
            for (int col = 1; col < cols; ++col) {
                RosterGrid::Cell &cell = at(row, col);
                if (cell.text.isEmpty()) {
                    cell.text = emptyDay;
                    cell.foreColor = absentColour;
                }
            }
        }
    }

    const int rows;
    const int cols;
    const int lastDayCol;
    QString emptyDay = QStringLiteral("--");
    QList<RosterGrid::Cell> cells;
    QList<int> widths;
    QStringList rowData;
};

// Fills a member's row of the grid from the member's rows of the period: a
// cell a day, the day's colour, and the period total.
class MemberRow
{
public:
    MemberRow(db::Connection &connection, qint32 first, qint32 last, bool weekly)
        : m_connection(connection), m_info(connection, first, last), m_first(first),
          m_last(last), m_weekly(weekly),
          m_decimalPlaces(int(vb::Val(RtvPreferences::DecimalPlaces()))),
          m_tolerance(modGeneral::attendedTolerance())
    {
        for (int s = 0; s <= 6; ++s)
            m_colours[s] = quint32(modGeneral::GetDayStateColor(s));
    }

    quint32 colour(int state) const { return m_colours[state]; }

    void fill(GridCells &g, int row, const QString &member, const QList<RosterRow> &records) const
    {
        const MemberDays::Member &person = m_info.member(member);
        g.at(row, 1).text = person.name;
        QList<qint32> dayStates;
        int col = 2;
        qint32 expected = m_first;
        qint64 minutes = 0;
        // The total is held against what is expected: the time worked on
        // days whose contract gives no daily hours is shown but not judged.
        qint64 judgedMinutes = 0;

        QList<AttendanceDay::Row> dayRows;
        for (const RosterRow &record : records) {
            const std::optional<double> date = dayValue(record.swipeDate1);
            dayRows.append({date ? qint64(*date) : 0, record.swipes});
        }
        const QList<AttendanceDay> counted = AttendanceDay::nightShifts(dayRows);
        for (qsizetype index = 0; index < records.size(); ++index) {
            const RosterRow &record = records.at(index);
            const std::optional<double> date = dayValue(record.swipeDate1);
            if (!date || *date < m_first || *date > m_last)
                continue;
            const AttendanceDay &day = counted.at(index);
            // A row that only ended the night before is no day of its own.
            if (day.onlyClosesNightBefore())
                continue;
            // Days without a row before this one's hold no swipes.
            while (*date != expected && col <= g.lastDayCol) {
                dayStates << dayWithoutSwipes(g.at(row, col), g.emptyDay, person, expected);
                ++col;
                ++expected;
            }
            if (col > g.lastDayCol)
                break;
            minutes += day.workedMinutes();
            if (!person.withoutDailyHours(expected))
                judgedMinutes += day.workedMinutes();
            dayStates << dayCell(g.at(row, col), g.emptyDay, member, person, record, day,
                                 expected);
            ++col;
            ++expected;
        }
        // And so do the days after the member's last row.
        for (; col <= g.lastDayCol; ++col, ++expected)
            dayStates << dayWithoutSwipes(g.at(row, col), g.emptyDay, person, expected);

        // The end of the staff row: its total, then the day colours.
        const qint64 hours =
            qint64(vb::Round(vb::Round(double(judgedMinutes) / 60, m_decimalPlaces)));
        RosterGrid::Cell &total = g.at(row, g.cols - 1);
        total.text = RosterBuilder::totalText(minutes);
        total.foreColor = m_colours[std::clamp(
            RosterBuilder::periodState(hours, person.expectedHours(m_first, m_last)), 0, 6)];
        for (int i = 0; i < dayStates.size(); ++i) {
            RosterGrid::Cell &cell = g.at(row, i + 2);
            const qint32 entry = dayStates.at(i);
            if (entry == NoShiftMark) {
                cell.backColor = RosterGrid::NoShiftColor;
                cell.foreColor = RosterGrid::Magenta;
            } else if (entry > StoredColourMark) {
                cell.foreColor = entry <= 6 ? m_colours[entry] : 0;
            }
        }
    }

private:
    // A day without a roster row: the absence covering it alone (weekly), as
    // on a day whose row holds no swipes, else the empty-day dashes; in the
    // colour of an absence either way.
    qint32 dayWithoutSwipes(RosterGrid::Cell &cell, const QString &emptyDay,
                            const MemberDays::Member &person, qint32 dayNumber) const
    {
        const QString absence = m_weekly ? m_info.absence(person, dayNumber) : QString();
        cell.text = absence.isEmpty() ? emptyDay : absence;
        cell.namesAbsence = !absence.isEmpty();
        return modGeneral::dsAbsent;
    }

    // A day's cell: the first in and the last out, whether or not it closes
    // the day ("? - 5" for a lone out), and the day's state or mark.
    qint32 dayCell(RosterGrid::Cell &cell, const QString &emptyDay, const QString &userId,
                   const MemberDays::Member &person, const RosterRow &record,
                   const AttendanceDay &day, qint32 dayNumber) const
    {
        const std::optional<SwipeMoment> in = day.firstIn();
        const std::optional<SwipeMoment> out = day.lastOutSwipe();
        const QString hours = (in ? hour12(*in) : QStringLiteral("?")) + QStringLiteral(" - ")
                              + (out ? hour12(*out) : QStringLiteral("?"));
        // Time the swipes show worked counts, whether an absence covers the
        // day or not.
        const QString absence = m_info.absence(person, dayNumber);
        const bool swiped = in || out;
        cell.swiped = swiped;
        if (!absence.isEmpty()) {
            // The absence beside the swipes of the day, in the colour of an
            // absence, or of a swipe error to mend.
            cell.text = m_weekly ? (swiped ? hours + QLatin1Char(' ') + absence : absence)
                                 : (swiped ? hours : emptyDay);
            cell.namesAbsence = m_weekly && !swiped;
            return day.stateBesideAbsence();
        }
        cell.text = hours;
        if (!record.state.isNull()) {
            cell.foreColor = quint32(vb::CLng(record.state));
            return StoredColourMark;
        }
        if (const ContractPeriod *period = person.contracts.on(dayNumber)) {
            // The day is judged by the contract covering it.
            const AttendanceDay::Contract contract{period->weeklyHours, period->weeklyShifts};
            modGeneral::nameContractWithoutDailyHours(m_connection, userId, period,
                                                      period->weeklyHours, period->weeklyShifts);
            // The allowance is read only for a day the contract decides.
            const double allowance =
                in && day.lastOut() ? person.overtimeAllowance(in->dayNumber(), m_decimalPlaces)
                                    : 0;
            return day.state(contract, allowance, m_tolerance);
        }
        return NoShiftMark;
    }

    const db::Connection &m_connection;
    const MemberDays m_info;
    const qint32 m_first;
    const qint32 m_last;
    const bool m_weekly;
    const int m_decimalPlaces;
    const double m_tolerance;
    quint32 m_colours[7];
};

} // namespace

bool RosterBuilder::build(const RosterRequest &r, RosterGrid &grid)
{
    m_swipesRead = {};
    grid.Clear();
    grid.setRows(2);
    grid.setCols(2);
    if (r.method != RosterRequest::Weekly && r.method != RosterRequest::Monthly)
        return true;

    const bool weekly = r.method == RosterRequest::Weekly;
    const auto [first, last] = period(r);
    const Filter filter = filterFor(r);
    PeriodRows rows = readPeriod(filter, first, last, weekly);
    if (!weekly)
        rows.members = everyMember(filter, rows);
    if (rows.members.isEmpty())
        return false;

    const MemberRow memberRow(m_connection, first, last, weekly);
    GridCells g(r, weekly, last - first + 1, int(rows.members.size()), grid.Width());
    g.rowData = QStringList(g.rows);
    for (int m = 0; m < rows.members.size(); ++m) {
        const QString &member = rows.members.at(m);
        g.rowData[m + 1] = member;
        memberRow.fill(g, m + 1, member, rows.rowsOf.value(MemberDays::key(member)));
    }
    g.fillEmpty(memberRow.colour(modGeneral::dsAbsent));
    grid.assign(g.rows, g.cols, std::move(g.cells), std::move(g.widths), std::move(g.rowData));
    return true;
}

QString RosterBuilder::totalText(qint64 minutes)
{
    return HoursText::clock(minutes);
}

qint32 RosterBuilder::periodState(qint64 hours, const QVariant &weeklyHours, int days)
{
    if (!weeklyHours.isValid() || weeklyHours.isNull())
        return 0;
    // A month is compared with the weekly hours of as many days, not with
    // one week's.
    return periodState(hours, WeeklyHoursValue::hours(weeklyHours) * days / 7);
}

qint32 RosterBuilder::periodState(qint64 hours, std::optional<double> expected)
{
    if (!expected)
        return 0;
    // The total is whole hours: the hours expected are compared as whole
    // hours too, or a week of 37.5 expected could never be worked exactly.
    const double whole = vb::Round(*expected);
    if (double(hours) > whole)
        return modGeneral::dsOverWorked;
    if (double(hours) < whole)
        return modGeneral::dsUnderWorked;
    return 0;
}

} // namespace qelm
