#include "payrollsheet.h"

#include "platform/toolbox/datefunctions.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <QSqlQuery>

namespace qelm {

namespace {

// Every query of the payroll joins the person to their company.
const char CompanyJoin[] = "FROM tblUsers u, tblTrackerUserInfo t, tblDepartment d, tblCompany c%1 "
                           "WHERE t.UserID = u.UserID AND d.DepartmentID = t.DepartmentID "
                           "AND d.CompanyID = c.CompanyID AND c.CompanyID = ? AND ";

QString joined(const char *extraTable)
{
    return QString::fromLatin1(CompanyJoin).arg(QLatin1String(extraTable));
}

qint64 mulChecked(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw VbError(vberr::Overflow, QStringLiteral("clsPayroll::LoadGrid"),
                      QStringLiteral("Overflow"));
    return r;
}

qint32 dayNumberOf(const QDate &date)
{
    return qint32(DateFunctions::dayZero().daysTo(date));
}

QDate dateOfDayNumber(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    bool ok = false;
    const double n = stored.toString().trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return DateFunctions::dayZero().addDays(qint64(vb::Round(n)));
}

// Adds each row's amount to the person's first line; rows of people not
// listed are skipped.
void creditRows(PayrollSheet &sheet, const QList<UserFinanceDetail> &details, QSqlQuery &q,
                const std::function<bool(PayrollLine &, QSqlQuery &)> &credit)
{
    while (q.next()) {
        const qint32 position = PayrollSheet::UserIDInCollection(details, q.value(0).toString());
        if (position <= 0)
            continue;
        PayrollLine &line = sheet.lines[position - 1];
        if (!credit(line, q) && !sheet.problems.contains(line.name))
            sheet.problems.append(line.name);
    }
}

} // namespace

qint32 PayrollSheet::UserIDInCollection(const QList<UserFinanceDetail> &list,
                                        const QString &ValToFind)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].tUserID == ValToFind)
            return qint32(i + 1);
    }
    return -1;
}

QList<UserFinanceDetail> PayrollSheet::details() const
{
    QList<UserFinanceDetail> list;
    list.reserve(lines.size());
    for (const PayrollLine &line : lines)
        list.append(line.detail);
    return list;
}

qint32 PayrollSheet::firstDay(int month, int year)
{
    return dayNumberOf(QDate(year, month, 1));
}

qint32 PayrollSheet::lastDay(int month, int year)
{
    const QDate first(year, month, 1);
    return dayNumberOf(first.addDays(first.daysInMonth() - 1));
}

PayrollSheet PayrollSheet::compute(db::Connection &connection, const QString &companyId, int month,
                                   int year)
{
    if (month < 1 || month > 12 || year < 100 || year > 9999)
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("clsPayroll::LoadGrid"),
                      QStringLiteral("Invalid procedure call or argument: no month %1 of %2")
                          .arg(month)
                          .arg(year));
    const qint32 first = firstDay(month, year);
    const qint32 last = lastDay(month, year);

    PayrollSheet sheet;

    // Staff whose shift row covers the whole month; identical rows count once.
    {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT DISTINCT u.UserID, u.UserRealName, u.UserStartDate, "
                           "s.AnnualSalary, s.HourlyRate, s.WeeklyShifts, s.WeeklyHours ")
                + joined(", tblWeeklyShifts s")
                + QStringLiteral("s.UserID = u.UserID AND s.StartDate <= ? AND s.EndDate >= ? "
                                 "AND s.ShiftDeleted = 0 "
                                 "ORDER BY u.UserRealName, u.UserID"),
            {companyId, first, last});
        while (q.next()) {
            PayrollLine line;
            line.detail.tUserID = q.value(0).toString();
            line.name = q.value(1).toString();
            line.startDate = dateOfDayNumber(q.value(2));
            line.detail.tAnnualSalary = q.value(3).isNull() ? 0 : vb::CLng(q.value(3));
            line.detail.tHourlyRate = Money::fromVariant(q.value(4));
            line.detail.tWeeklyShifts = q.value(5).isNull() ? 0 : vb::CInt(q.value(5));
            line.detail.tWeeklyHours = q.value(6).isNull() ? 0 : vb::CInt(q.value(6));
            line.salary = Money::fromWhole(line.detail.tAnnualSalary);
            line.basic = Money::ratio(line.salary.units(), 12);
            sheet.lines.append(line);
        }
    }
    if (sheet.lines.isEmpty())
        return sheet;
    const QList<UserFinanceDetail> details = sheet.details();

    // Bonuses: training credits (type 2) apart from the rest. Every row counts.
    const auto bonuses = [&](bool credits) {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT b.UserID, b.BonusAmount ") + joined(", tblBonus b")
                + QStringLiteral("b.UserID = u.UserID AND ")
                + (credits ? QStringLiteral("b.BonusType = 2 ")
                           : QStringLiteral("b.BonusType <> 2 "))
                + QStringLiteral("AND b.BonusMonth = ? AND b.BonusYear = ? AND b.Deleted = 0 "
                                 "ORDER BY b.UserID"),
            {companyId, month, year});
        creditRows(sheet, details, q, [credits](PayrollLine &line, QSqlQuery &row) {
            const Money amount = Money::fromVariant(row.value(1));
            (credits ? line.trainingCredits : line.bonus) += amount;
            return true;
        });
    };
    bonuses(true);

    // Overtime lying wholly inside the month; minutes a day or for the period.
    {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT o.UserID, o.StartDate, o.EndDate, o.AmountType, o.Amount ")
                + joined(", tblOvertime o")
                + QStringLiteral("o.UserID = u.UserID AND o.StartDate >= ? AND o.EndDate <= ? "
                                 "AND o.Deleted = 0 ORDER BY o.UserID"),
            {companyId, first, last});
        creditRows(sheet, details, q, [](PayrollLine &line, QSqlQuery &row) {
            const UserFinanceDetail &d = line.detail;
            if (d.tWeeklyShifts == 0)
                return false;
            const qint64 days = row.value(3).toInt() == 1
                                    ? row.value(2).toLongLong() - row.value(1).toLongLong() + 1
                                    : 1;
            const qint64 minutes = row.value(4).toLongLong();
            // days x minutes x (hours / shifts) x rate / 60
            const qint64 numerator = mulChecked(
                mulChecked(mulChecked(days, minutes), d.tWeeklyHours), d.tHourlyRate.units());
            line.overtime += Money::ratio(numerator, qint64(d.tWeeklyShifts) * 60);
            return true;
        });
    }

    // Sick absences outside working hours lying wholly inside the month.
    {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT a.UserID, a.StartDate, a.EndDate, a.PaymentPercentage ")
                + joined(", tblAbsences a")
                + QStringLiteral("a.UserID = u.UserID AND a.AbsentCode = 1 AND "
                                 "a.WorkingHours = 0 AND a.StartDate >= ? AND a.EndDate <= ? "
                                 "AND a.Deleted = 0 ORDER BY a.UserID"),
            {companyId, first, last});
        creditRows(sheet, details, q, [](PayrollLine &line, QSqlQuery &row) {
            const UserFinanceDetail &d = line.detail;
            if (d.tWeeklyShifts == 0)
                return false;
            // Midnights between start and end; a single day counts 1.
            qint64 days = row.value(2).toLongLong() - row.value(1).toLongLong();
            if (days == 0)
                days = 1;
            const qint64 percent = row.value(3).isNull() ? 100 : row.value(3).toLongLong();
            // days x (hours / shifts) x percent x rate / 100
            const qint64 numerator = mulChecked(
                mulChecked(mulChecked(days, d.tWeeklyHours), percent), d.tHourlyRate.units());
            line.sick += Money::ratio(numerator, qint64(d.tWeeklyShifts) * 100);
            line.hasSick = true;
            return true;
        });
    }

    // A deduction never takes back more than was paid.
    for (PayrollLine &line : sheet.lines) {
        if (line.sick > line.basic)
            line.sick = std::max(line.basic, Money());
    }

    bonuses(false);
    return sheet;
}

} // namespace qelm
