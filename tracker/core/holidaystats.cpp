#include "holidaystats.h"

#include "rosterrow.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "datehelpers.h"
#include "holidayallowance.h"
#include "memberdays.h"

#include "platform/core/connection.h"
#include "platform/core/programlog.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace qelm {

namespace {

const char *const Source = "modGeneral::RebuildHolidayStats";

QString dateText(qint64 day)
{
    return DateFunctions::dateOfDay(day).toString(QStringLiteral("dd/MM/yyyy"));
}

// A cell as the log names it: an empty one as "empty".
QString cellText(const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("empty") : text;
}

} // namespace

HolidayAllowance::Year HolidayStats::holidayYear(const QString &holidayStart, const QDate &today)
{
    return HolidayAllowance::yearHolding(holidayStart, DateFunctions::dayNumber(today),
                                         QString::fromLatin1(Source));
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
    const HolidayAllowance::Year year = holidayYear(holidayStart(c), today);
    const qint64 y0 = year.first;

    // Each member's absences (the holidays use hours, every kind takes its
    // days of the week's shifts) and tracker record, keyed as the database
    // compares identifiers (MemberDays::key), so that the table counts what
    // the time sheet and the staff detail report find for the member. An
    // absence without a usable start or end day covers nothing there and
    // here, and a holiday so is named below; the rows a comparison passes
    // over (Null, and on SQLite text, which sorts after every number) are
    // read for that.
    QStringList problems;
    QHash<QString, MemberAbsences> absences;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT UserID, StartDate, EndDate, StartTime, EndTime, AbsenceID, "
                           "AbsentCode FROM tblAbsences WHERE Deleted = 0 AND "
                           "((StartDate < ? AND EndDate >= ?) OR %1) ORDER BY %2")
                .arg(AbsencePeriod::unreadableDaysSql(c.backend()),
                     RosterRow::rowRefColumn(c.backend())),
            {year.next, HolidayAllowance::firstContractDay(year)});
        while (q.next()) {
            const bool holiday = HolidayAllowance::isHoliday(q.value(6));
            const std::optional<AbsencePeriod> absence =
                AbsencePeriod::read(q.value(1), q.value(2), q.value(3), q.value(4), q.value(5));
            if (!absence) {
                if (holiday)
                    problems << QStringLiteral("RebuildHolidayStats: staff member %1 has a "
                                               "holiday (AbsenceID %2) without a start or end "
                                               "date that can be read (StartDate %3, EndDate "
                                               "%4): it uses no holiday.")
                                    .arg(q.value(0).toString(), cellText(q.value(5)),
                                         cellText(q.value(1)), cellText(q.value(2)));
                continue;
            }
            if (absence->firstDay() < year.next
                && absence->lastDay() >= HolidayAllowance::firstContractDay(year))
                absences[MemberDays::key(q.value(0).toString())].append(*absence, holiday);
        }
    }
    QHash<QString, QVariant> allowances;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT UserID, HolidayAllowance FROM "
                                             "tblTrackerUserInfo ORDER BY %1")
                                  .arg(RosterRow::rowRefColumn(c.backend())));
        while (q.next()) {
            const QString key = MemberDays::key(q.value(0).toString());
            if (!allowances.contains(key))
                allowances.insert(key, q.value(1));
        }
    }

    // Each member's rows, in the order the database keeps them; members in
    // the order their first row comes, under the identifier that row holds.
    struct ShiftRow
    {
        QVariant start;
        QVariant end;
        QVariant weeklyHours;
        QVariant weeklyShifts;
        QVariant holidayAllowance;
    };
    QStringList members;
    QHash<QString, QString> memberIds;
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
            const QString key = MemberDays::key(userId);
            if (!rowsOf.contains(key)) {
                members << key;
                memberIds.insert(key, userId);
            }
            rowsOf[key].append({shifts.value(1), shifts.value(2), shifts.value(3),
                                shifts.value(4), shifts.value(5)});
        }
    }

    // A member the figures cannot be counted for is named in the log and
    // gets no row; every other member's row is counted as if it were not
    // there.
    const auto name = [&problems](const QString &userId, const QString &what) {
        problems << QStringLiteral("RebuildHolidayStats: staff member %1 %2").arg(userId, what);
    };
    try {
        for (const QString &member : std::as_const(members)) {
            const QString userId = memberIds.value(member);
            if (!allowances.contains(member)) {
                name(userId, QStringLiteral("has weekly shifts but no tracker record: no "
                                            "holiday figures."));
                continue;
            }
            ContractPeriods contracts;
            for (const ShiftRow &row : rowsOf.value(member)) {
                const std::optional<qint64> p0 = ContractPeriod::day(row.start);
                const std::optional<qint64> p1 = ContractPeriod::day(row.end);
                if (!p0 || !p1) {
                    name(userId, QStringLiteral("has a contract row without its start or end "
                                                "date: it counts no day."));
                    continue;
                }
                const ContractPeriod period{*p0, *p1, row.weeklyHours, row.weeklyShifts, {}, {},
                                            row.holidayAllowance};
                if (!period.givesDailyHours())
                    name(userId, QStringLiteral("has a contract from %1 to %2 without weekly "
                                                "shifts or hours (%3): it accrues and uses no "
                                                "holiday.")
                                     .arg(dateText(*p0), dateText(*p1),
                                          ContractPeriod::hoursOverShiftsText(
                                              row.weeklyHours, row.weeklyShifts)));
                contracts.append(period);
            }
            const std::optional<ContractPeriods> counted = contracts.forAbsences();
            if (!counted)
                continue;
            std::optional<HolidayAllowance::Figures> figures;
            try {
                // A period without an allowance of its own accrues the tracker
                // record's, which must then hold one.
                figures = HolidayAllowance::figures(*counted, allowances.value(member),
                                                    absences.value(member), year);
            } catch (const VbError &e) {
                name(userId, QStringLiteral("has figures that cannot be counted (%1): no holiday "
                                            "figures.")
                                 .arg(e.text()));
                continue;
            }
            if (!figures) {
                name(userId, QStringLiteral("has a contract without a holiday allowance and none "
                                            "in the tracker record: no holiday figures."));
                continue;
            }
            c.execute(QStringLiteral("INSERT INTO tblHolidayStats (UserID, "
                                     "HolidayAvailableThisYear, HolidayUsedThisYear, "
                                     "HolidayRemainingThisYear) VALUES (?, ?, ?, ?)"),
                      {userId, figures->allowance, figures->used, figures->remaining()});
        }
    } catch (...) {
        if (!problems.isEmpty())
            writeProgramLog(problems);
        throw;
    }
    if (!problems.isEmpty())
        writeProgramLog(problems);
}

} // namespace qelm
