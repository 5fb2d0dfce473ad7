#include "rosterbuilder.h"

#include "memberdays.h"
#include "rostergrid.h"
#include "rosterrow.h"

#include "attendanceday.h"
#include "datehelpers.h"
#include "daystate.h"
#include "rtvpreferences.h"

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

// The swipes of the rows read: each row's member and its swipes' days and
// times hashed on their own, the rows' hashes added up (under two seeds, 128
// bits), so that neither the rows' order nor the codes an analysis stores
// change the digest, and no text of the whole period is made or sorted.
RosterBuilder::Swipes swipesOf(const QList<RosterRow> &rows)
{
    RosterBuilder::Swipes swipes;
    constexpr size_t Seeds[2] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};
    quint64 sums[2] = {0, 0};
    const auto valueHash = [](const QVariant &value, size_t seed) -> size_t {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return qHash(value.toLongLong(), seed);
        case QMetaType::QString:
            return qHash(*static_cast<const QString *>(value.constData()), seed);
        default:
            return qHash(value.toString(), seed);
        }
    };
    for (const RosterRow &row : rows) {
        const QString member = MemberDays::key(row.userId);
        for (int s = 0; s < 2; ++s) {
            size_t h = qHash(member, Seeds[s]);
            for (const RosterRow::Slot &slot : row.swipes)
                h = qHashMulti(h, valueHash(slot.date, Seeds[s]), valueHash(slot.time, Seeds[s]));
            sums[s] += quint64(h);
        }
        swipes.count += row.swipes.size();
    }
    swipes.digest = QByteArray::number(sums[0], 16) + '-' + QByteArray::number(sums[1], 16);
    return swipes;
}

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
    return swipesOf(RosterRow::select(m_connection, tail, params));
}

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
    const int days = last - first + 1;
    const Filter filter = filterFor(r);

    // The rows of the period, in day order, which the day index gives
    // without sorting; they are put in member order here. A weekly grid asks
    // for the day after it too, whose rows give their member a grid row but
    // fill nothing.
    QVariantList params;
    const QString tail = rowsClause(filter, first, last, params)
                         + QStringLiteral(" ORDER BY SwipeDate1, %1")
                               .arg(RosterRow::rowRefColumn(m_connection.backend()));

    // Members in order, each with its rows of the period.
    QStringList members;
    QHash<QString, QList<RosterRow>> rowsOf;
    QSet<QString> listed;
    QList<RosterRow> read = RosterRow::select(m_connection, tail, params);
    m_swipesRead = swipesOf(read);
    for (RosterRow &record : read) {
        const QString key = MemberDays::key(record.userId);
        const std::optional<double> date = dayValue(record.swipeDate1);
        const bool gives = date && *date >= first && *date <= (weekly ? first + 7 : last);
        auto found = rowsOf.find(key);
        if (found == rowsOf.end())
            found = rowsOf.insert(key, {});
        if (gives && !listed.contains(key)) {
            listed.insert(key);
            members << record.userId;
        }
        found->append(std::move(record));
    }
    // As the database orders them: without regard to case.
    std::sort(members.begin(), members.end(), [](const QString &a, const QString &b) {
        const int folded = MemberDays::key(a).compare(MemberDays::key(b));
        return folded != 0 ? folded < 0 : a < b;
    });
    if (!weekly) {
        // Every member with any roster row: one index step a member, not
        // their whole history.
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
            const auto found = rowsOf.constFind(MemberDays::key(id));
            all << (found != rowsOf.constEnd() && !found->isEmpty() ? found->first().userId : id);
        }
        members = all;
    }
    if (members.isEmpty())
        return false;

    const MemberDays info(m_connection, first, last);
    const int decimalPlaces = int(vb::Val(RtvPreferences::DecimalPlaces()));
    const double tolerance = modGeneral::attendedTolerance();
    quint32 colours[7];
    for (int s = 0; s <= 6; ++s)
        colours[s] = quint32(modGeneral::GetDayStateColor(s));

    // Layout.
    const int cols = days + 3;
    const int rows = int(members.size()) + 1;
    const int lastDayCol = days + 1;
    const int width = int(vb::Round((grid.Width() - 2500) / double(days)));
    QString emptyDay = QStringLiteral("--");
    int nameStyle = 3;
    if (weekly && width >= 1000) {
        emptyDay = QStringLiteral("-------------");
        nameStyle = 1;
    } else if (weekly && width >= 500) {
        emptyDay = QStringLiteral("--------");
        nameStyle = 2;
    }
    QList<RosterGrid::Cell> cells(qsizetype(rows) * cols);
    const auto at = [&cells, cols](int row, int col) -> RosterGrid::Cell & {
        return cells[qsizetype(row) * cols + col];
    };
    QList<int> widths(cols, std::max(width, 0));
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

    QStringList rowData(rows);
    for (int m = 0; m < members.size(); ++m) {
        const int row = m + 1;
        const QString &member = members.at(m);
        rowData[row] = member;
        const MemberDays::Member &person = info.member(member);
        at(row, 1).text = person.name;
        QList<qint32> dayStates;
        int col = 2;
        qint32 expected = first;
        qint64 minutes = 0;

        const QList<RosterRow> records = rowsOf.value(MemberDays::key(member));
        QList<AttendanceDay::Row> dayRows;
        for (const RosterRow &record : records) {
            const std::optional<double> date = dayValue(record.swipeDate1);
            dayRows.append({date ? qint64(*date) : 0, record.swipes});
        }
        const QList<AttendanceDay> counted = AttendanceDay::nightShifts(dayRows);
        for (qsizetype index = 0; index < records.size(); ++index) {
            const RosterRow &record = records.at(index);
            const std::optional<double> date = dayValue(record.swipeDate1);
            if (!date || *date < first || *date > last)
                continue;
            const AttendanceDay &day = counted.at(index);
            // A row that only ended the night before is no day of its own.
            if (day.onlyClosesNightBefore())
                continue;
            bool consumed = false;
            while (!consumed) {
                if (*date != expected) {
                    if (col > lastDayCol)
                        break;
                    at(row, col).text = emptyDay;
                    dayStates << modGeneral::dsAbsent;
                    ++col;
                    ++expected;
                    continue;
                }
                if (col > lastDayCol)
                    break;
                // The first in and the last out, whether or not it closes
                // the day ("? - 5" for a lone out).
                const std::optional<SwipeMoment> in = day.firstIn();
                const std::optional<SwipeMoment> out = day.lastOutSwipe();
                const QString hours = (in ? hour12(*in) : QStringLiteral("?"))
                                      + QStringLiteral(" - ")
                                      + (out ? hour12(*out) : QStringLiteral("?"));
                // Time the swipes show worked counts, whether an absence
                // covers the day or not.
                minutes += day.workedMinutes();
                const QString absence = info.absence(person, expected);
                if (!absence.isEmpty()) {
                    // The absence beside the swipes of the day, in the
                    // colour of an absence, or of a swipe error to mend.
                    const bool swiped = in || out;
                    at(row, col).text =
                        weekly ? (swiped ? hours + QLatin1Char(' ') + absence : absence)
                               : (swiped ? hours : emptyDay);
                    dayStates << (day.hasStray() ? qint32(modGeneral::dsSwipeError) : 0);
                } else {
                    RosterGrid::Cell &cell = at(row, col);
                    cell.text = hours;
                    if (!record.state.isNull()) {
                        cell.foreColor = quint32(vb::CLng(record.state));
                        dayStates << StoredColourMark;
                    } else if (const ContractPeriod *period = person.contracts.on(expected)) {
                        // The day is judged by the contract covering it.
                        const AttendanceDay::Contract contract{period->weeklyHours,
                                                               period->weeklyShifts};
                        // The allowance is read only for a day the contract decides.
                        const double allowance =
                            in && day.lastOut()
                                ? person.overtimeAllowance(in->dayNumber(), decimalPlaces)
                                : 0;
                        dayStates << day.state(contract, allowance, tolerance);
                    } else {
                        dayStates << NoShiftMark;
                    }
                }
                ++col;
                ++expected;
                consumed = true;
            }
        }

        // The end of the staff row: its total, then the day colours.
        const qint64 hours = qint64(vb::Round(vb::Round(double(minutes) / 60, decimalPlaces)));
        RosterGrid::Cell &total = at(row, cols - 1);
        total.text = totalText(minutes);
        total.foreColor =
            colours[std::clamp(periodState(hours, person.expectedHours(first, last)), 0, 6)];
        for (int i = 0; i < dayStates.size(); ++i) {
            RosterGrid::Cell &cell = at(row, i + 2);
            const qint32 entry = dayStates.at(i);
            if (entry == NoShiftMark) {
                cell.backColor = RosterGrid::NoShiftColor;
                cell.foreColor = RosterGrid::Magenta;
            } else if (entry > StoredColourMark) {
                cell.foreColor = entry <= 6 ? colours[entry] : 0;
            }
        }
    }

    // Days after a member's last roster row, and a name cell left empty.
    for (int row = 0; row < rows; ++row) {
        for (int col = 1; col < cols; ++col) {
            RosterGrid::Cell &cell = at(row, col);
            if (cell.text.isEmpty()) {
                cell.text = emptyDay;
                cell.foreColor = colours[modGeneral::dsAbsent];
            }
        }
    }

    grid.assign(rows, cols, std::move(cells), std::move(widths), std::move(rowData));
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
    return periodState(hours, vb::CDbl(weeklyHours) * days / 7);
}

qint32 RosterBuilder::periodState(qint64 hours, std::optional<double> expected)
{
    if (!expected)
        return 0;
    if (double(hours) > *expected)
        return modGeneral::dsOverWorked;
    if (double(hours) < *expected)
        return modGeneral::dsUnderWorked;
    return 0;
}

} // namespace qelm
