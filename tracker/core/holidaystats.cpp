#include "holidaystats.h"

#include "rosterrow.h"

#include "datehelpers.h"
#include "holidayhours.h"

#include "platform/core/connection.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace qelm {

namespace {

const char *const Source = "modGeneral::RebuildHolidayStats";

struct Absence
{
    QVariant start;
    QVariant end;
    QString startTime;
    QString endTime;
};

double holidaystatsNumber(const QVariant &value)
{
    return vb::CDbl(value);
}

// A comparison with Null is no match, as in SQL.
bool atLeast(const QVariant &value, double bound)
{
    return !value.isNull() && vb::CDbl(value) >= bound;
}

bool atMost(const QVariant &value, double bound)
{
    return !value.isNull() && vb::CDbl(value) <= bound;
}

} // namespace

QPair<qint32, qint32> HolidayStats::holidayYear(const QString &holidayStart, int year)
{
    const auto first = [&](int y) {
        const QDate date =
            modGeneral::readDateTime(holidayStart + QLatin1Char('/') + QString::number(y), Source)
                .date();
        return qint32(vb::Round(DateFunctions().DateToDayNumber(date)));
    };
    return {first(year), first(year + 1)};
}

QString HolidayStats::holidayStart(db::Connection &c)
{
    QSqlQuery q = c.query(QStringLiteral("SELECT HolidayStart FROM tblParameters"));
    if (!q.next() || q.value(0).isNull())
        return QStringLiteral("01/01");
    return q.value(0).toString();
}

void HolidayStats::rebuild(db::Connection &c, const QDate &today)
{
    c.execute(QStringLiteral("DELETE FROM tblHolidayStats"));
    const QPair<qint32, qint32> year = holidayYear(holidayStart(c), today.year());
    const qint32 y0 = year.first;
    const qint32 y1 = year.second;

    // Each member's holidays and tracker record, in the order the database
    // keeps them; identifiers match exactly, case and all.
    QHash<QString, QList<Absence>> absences;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT UserID, StartDate, EndDate, StartTime, EndTime FROM tblAbsences "
                           "WHERE AbsentCode = 2 AND Deleted = 0 ORDER BY %1")
                .arg(RosterRow::rowRefColumn(c.backend())));
        while (q.next())
            absences[q.value(0).toString()].append(
                {q.value(1), q.value(2), q.value(3).toString(), q.value(4).toString()});
    }
    QHash<QString, QVariant> allowances;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT UserID, HolidayAllowance FROM "
                                             "tblTrackerUserInfo ORDER BY %1")
                                  .arg(RosterRow::rowRefColumn(c.backend())));
        while (q.next()) {
            if (!allowances.contains(q.value(0).toString()))
                allowances.insert(q.value(0).toString(), q.value(1));
        }
    }

    QString member;
    qint64 available = 0;
    qint64 used = 0;
    const auto insert = [&] {
        c.execute(QStringLiteral("INSERT INTO tblHolidayStats (UserID, HolidayAvailableThisYear, "
                                 "HolidayUsedThisYear, HolidayRemainingThisYear) "
                                 "VALUES (?, ?, ?, ?)"),
                  {member, available, used, available - used});
    };

    QSqlQuery shifts =
        c.query(QStringLiteral("SELECT UserID, StartDate, EndDate, WeeklyHours, WeeklyShifts "
                               "FROM tblWeeklyShifts WHERE (StartDate <= ? OR EndDate >= ?) "
                               "AND ShiftDeleted = 0 ORDER BY %1")
                    .arg(RosterRow::rowRefColumn(c.backend())),
                {y0, y0});
    while (shifts.next()) {
        const QString userId = shifts.value(0).toString();
        if (userId != member) {
            if (!member.isEmpty()) {
                insert();
                used = 0;
            }
            if (!allowances.contains(userId)) {
                throw VbError(3021, QString::fromLatin1(Source),
                              QStringLiteral("Staff member %1 has weekly shifts but no tracker "
                                             "record.")
                                  .arg(userId));
            }
            member = userId;
            used = 0;
        }
        const double p0 = vb::Round(holidaystatsNumber(shifts.value(1)));
        const double p1 = vb::Round(holidaystatsNumber(shifts.value(2)));
        const double weeklyShifts = holidaystatsNumber(shifts.value(4));
        if (weeklyShifts == 0)
            throw VbError(vberr::DivisionByZero, QString::fromLatin1(Source),
                          QStringLiteral("Division by zero"));
        const double hoursPerShift = holidaystatsNumber(shifts.value(3)) / weeklyShifts;
        if (hoursPerShift == 0)
            throw VbError(vberr::DivisionByZero, QString::fromLatin1(Source),
                          QStringLiteral("Division by zero"));
        const double rate =
            vb::Round(holidaystatsNumber(allowances.value(member)) / hoursPerShift / 365, 6);
        const double days = std::min(p1, double(y1)) - std::max(p0, double(y0));
        const double earned = vb::Round(days * rate);
        available = qint64(vb::Round(hoursPerShift * earned));
        for (const Absence &b : absences.value(userId)) {
            if (!(atLeast(b.start, p0) || atMost(b.end, p1)))
                continue;
            if (b.start.isNull() || b.end.isNull())
                continue;
            const double hours =
                HolidayHours::used(qint64(vb::Round(holidaystatsNumber(b.start))),
                                   qint64(vb::Round(holidaystatsNumber(b.end))), b.startTime,
                                   b.endTime, hoursPerShift, int(weeklyShifts));
            used = qint64(vb::Round(double(used) + hours));
        }
    }
    if (!member.isEmpty())
        insert();
}

} // namespace qelm
