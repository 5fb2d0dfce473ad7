#include "holidaystats.h"

#include "rosterrow.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "datehelpers.h"
#include "holidayallowance.h"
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

    // Each member's rows, in the order the database keeps them; members in
    // the order their first row comes.
    struct ShiftRow
    {
        QVariant start;
        QVariant end;
        QVariant weeklyHours;
        QVariant weeklyShifts;
        QVariant holidayAllowance;
    };
    QStringList members;
    QHash<QString, QList<ShiftRow>> rowsOf;
    {
        QSqlQuery shifts =
            c.query(QStringLiteral("SELECT UserID, StartDate, EndDate, WeeklyHours, WeeklyShifts, "
                                   "HolidayAllowance FROM tblWeeklyShifts "
                                   "WHERE (StartDate <= ? OR EndDate >= ?) "
                                   "AND COALESCE(ShiftDeleted, 0) = 0 ORDER BY %1")
                        .arg(RosterRow::rowRefColumn(c.backend())),
                    {y0, y0});
        while (shifts.next()) {
            const QString userId = shifts.value(0).toString();
            if (!rowsOf.contains(userId))
                members << userId;
            rowsOf[userId].append({shifts.value(1), shifts.value(2), shifts.value(3),
                                   shifts.value(4), shifts.value(5)});
        }
    }

    for (const QString &member : std::as_const(members)) {
        if (!allowances.contains(member)) {
            throw VbError(3021, QString::fromLatin1(Source),
                          QStringLiteral("Staff member %1 has weekly shifts but no tracker "
                                         "record.")
                              .arg(member));
        }
        const QList<ShiftRow> &rows = rowsOf[member];
        ContractPeriods contracts;
        // Each row's days and daily contract, for the fallback of the
        // absences below.
        struct RowContract
        {
            double p0;
            double p1;
            HolidayHours::DailyContract daily;
        };
        QList<RowContract> rowContracts;
        rowContracts.reserve(rows.size());
        for (const ShiftRow &row : rows) {
            const double p0 = vb::Round(holidaystatsNumber(row.start));
            const double p1 = vb::Round(holidaystatsNumber(row.end));
            const double weeklyShifts = ContractPeriod::wholeShifts(row.weeklyShifts);
            if (weeklyShifts == 0)
                throw VbError(vberr::DivisionByZero, QString::fromLatin1(Source),
                              QStringLiteral("Division by zero"));
            const double hoursPerShift = holidaystatsNumber(row.weeklyHours) / weeklyShifts;
            if (hoursPerShift == 0)
                throw VbError(vberr::DivisionByZero, QString::fromLatin1(Source),
                              QStringLiteral("Division by zero"));
            contracts.append({qint64(p0),
                              qint64(p1),
                              row.weeklyHours,
                              row.weeklyShifts,
                              {},
                              {},
                              row.holidayAllowance});
            rowContracts.append({p0, p1, {hoursPerShift, int(weeklyShifts)}});
        }
        // A period without an allowance of its own accrues the tracker
        // record's, which must then hold one.
        const std::optional<qint64> allowance =
            HolidayAllowance::ofYear(contracts, allowances.value(member), {y0, y1});
        if (!allowance)
            throw VbError(vberr::InvalidUseOfNull, QString::fromLatin1(Source),
                          QStringLiteral("Invalid use of Null"));
        const qint64 available = *allowance;
        const auto contractOn =
            [&contracts](qint64 day) -> std::optional<HolidayHours::DailyContract> {
            const ContractPeriod *contract = contracts.on(day);
            if (!contract)
                return std::nullopt;
            return HolidayHours::DailyContract{
                *contract->hoursPerDay(), int(ContractPeriod::wholeShifts(contract->weeklyShifts))};
        };

        qint64 used = 0;
        for (const Absence &b : absences.value(member)) {
            if (b.start.isNull() || b.end.isNull())
                continue;
            // The first period the absence counts for gives the hours of the
            // days no period covers.
            std::optional<HolidayHours::DailyContract> fallback;
            for (const RowContract &row : std::as_const(rowContracts)) {
                if (atLeast(b.start, row.p0) || atMost(b.end, row.p1)) {
                    fallback = row.daily;
                    break;
                }
            }
            if (!fallback)
                continue;
            const AbsencePeriod period(qint64(vb::Round(holidaystatsNumber(b.start))),
                                       qint64(vb::Round(holidaystatsNumber(b.end))), b.startTime,
                                       b.endTime);
            used =
                qint64(vb::Round(double(used) + HolidayHours::used(period, contractOn, fallback)));
        }
        c.execute(QStringLiteral("INSERT INTO tblHolidayStats (UserID, HolidayAvailableThisYear, "
                                 "HolidayUsedThisYear, HolidayRemainingThisYear) "
                                 "VALUES (?, ?, ?, ?)"),
                  {member, available, used, available - used});
    }
}

} // namespace qelm
