#include "payrollsheet.h"

#include "absenceperiod.h"
#include "contractperiods.h"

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

// What the payroll pays a contract period by.
UserFinanceDetail finance(const ContractPeriod &contract)
{
    UserFinanceDetail d;
    d.tAnnualSalary = contract.annualSalary.isNull() ? 0 : vb::CLng(contract.annualSalary);
    d.tHourlyRate = Money::fromVariant(contract.hourlyRate);
    d.tWeeklyShifts = contract.weeklyShifts.isNull()
                          ? 0
                          : vb::CInt(QVariant(ContractPeriod::wholeShifts(contract.weeklyShifts)));
    d.tWeeklyHours = contract.weeklyHours.isNull() ? 0 : vb::CInt(contract.weeklyHours);
    return d;
}

// Adds each row's amount to the person's line; rows of people not listed
// are skipped.
void creditRows(PayrollSheet &sheet, const QList<UserFinanceDetail> &details, QSqlQuery &q,
                const std::function<bool(PayrollLine &, qsizetype, QSqlQuery &)> &credit)
{
    while (q.next()) {
        const qint32 position = PayrollSheet::UserIDInCollection(details, q.value(0).toString());
        if (position <= 0)
            continue;
        PayrollLine &line = sheet.lines[position - 1];
        if (!credit(line, position - 1, q) && !sheet.problems.contains(line.name))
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
    const qint64 monthDays = qint64(last) - first + 1;

    // Staff with a contract period in the month, each once, with the
    // periods that reach into it.
    QHash<QString, ContractPeriods> periodsOf;
    ContractPeriods::readAll(connection, first, last,
                             [&periodsOf](const QString &userId, const ContractPeriod &period) {
                                 periodsOf[userId.toCaseFolded()].append(period);
                             });
    QList<ContractPeriods> contractsOf;
    {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT DISTINCT u.UserID, u.UserRealName, u.UserStartDate ")
                + joined("")
                + QStringLiteral("u.UserID IS NOT NULL ORDER BY u.UserRealName, u.UserID"),
            {companyId});
        while (q.next()) {
            const auto periods = periodsOf.constFind(q.value(0).toString().toCaseFolded());
            if (periods == periodsOf.constEnd())
                continue;
            PayrollLine line;
            line.detail.tUserID = q.value(0).toString();
            line.name = q.value(1).toString();
            line.startDate = dateOfDayNumber(q.value(2));
            sheet.lines.append(line);
            contractsOf.append(*periods);
        }
    }
    if (sheet.lines.isEmpty())
        return sheet;
    for (qsizetype i = 0; i < sheet.lines.size(); ++i) {
        PayrollLine &line = sheet.lines[i];
        const ContractPeriods &contracts = contractsOf.at(i);
        // The basic pay of each day is that of its contract: a twelfth of
        // the annual salary, pro rata by calendar days.
        qint64 salaryDays = 0;
        for (qint64 day = first; day <= last; ++day) {
            if (const ContractPeriod *contract = contracts.on(day))
                salaryDays += mulChecked(finance(*contract).tAnnualSalary, 10000);
        }
        line.basic = Money::ratio(salaryDays, 12 * monthDays);
        // The row shows the contract the month ends under.
        const ContractPeriod *latest = contracts.on(last);
        if (!latest)
            latest = &contracts.periods().last();
        const QString userId = line.detail.tUserID;
        line.detail = finance(*latest);
        line.detail.tUserID = userId;
        line.salary = Money::fromWhole(line.detail.tAnnualSalary);
    }
    const QList<UserFinanceDetail> details = sheet.details();
    // A day's pay figures come from the contract covering it.
    const auto contractDays = [&](qsizetype line, qint64 from, qint64 to) {
        QList<QPair<UserFinanceDetail, qint64>> groups;
        const ContractPeriods &contracts = contractsOf.at(line);
        for (const ContractPeriod &contract : contracts.periods()) {
            qint64 days = 0;
            for (qint64 day = std::max(from, contract.start); day <= std::min(to, contract.end);
                 ++day)
                days += contracts.on(day) == &contract ? 1 : 0;
            if (days > 0)
                groups.append({finance(contract), days});
        }
        return groups;
    };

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
        creditRows(sheet, details, q, [credits](PayrollLine &line, qsizetype, QSqlQuery &row) {
            const Money amount = Money::fromVariant(row.value(1));
            (credits ? line.trainingCredits : line.bonus) += amount;
            return true;
        });
    };
    bonuses(true);

    // Overtime lying wholly inside the month; minutes a day or for the
    // period, a day paid at its contract's hours and rate (a period's
    // minutes at its first day's).
    {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT o.UserID, o.StartDate, o.EndDate, o.AmountType, o.Amount ")
                + joined(", tblOvertime o")
                + QStringLiteral("o.UserID = u.UserID AND o.StartDate >= ? AND o.EndDate <= ? "
                                 "AND o.Deleted = 0 ORDER BY o.UserID"),
            {companyId, first, last});
        creditRows(sheet, details, q, [&](PayrollLine &line, qsizetype at, QSqlQuery &row) {
            const qint64 start = row.value(1).toLongLong();
            const qint64 end = row.value(3).toInt() == 1 ? row.value(2).toLongLong() : start;
            const qint64 minutes = row.value(4).toLongLong();
            for (const auto &[d, days] : contractDays(at, start, end)) {
                if (d.tWeeklyShifts == 0)
                    return false;
                // days x minutes x (hours / shifts) x rate / 60
                const qint64 numerator = mulChecked(
                    mulChecked(mulChecked(days, minutes), d.tWeeklyHours), d.tHourlyRate.units());
                line.overtime += Money::ratio(numerator, qint64(d.tWeeklyShifts) * 60);
            }
            return true;
        });
    }

    // Sick absences outside working hours: the days of each that fall in
    // the month (AbsencePeriod), each at its contract's hours and rate.
    {
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT a.UserID, a.StartDate, a.EndDate, a.PaymentPercentage, "
                           "a.StartTime, a.EndTime ")
                + joined(", tblAbsences a")
                + QStringLiteral("a.UserID = u.UserID AND a.AbsentCode = 1 AND "
                                 "a.WorkingHours = 0 AND a.StartDate <= ? AND a.EndDate >= ? "
                                 "AND a.Deleted = 0 ORDER BY a.UserID"),
            {companyId, last, first});
        creditRows(sheet, details, q, [&](PayrollLine &line, qsizetype at, QSqlQuery &row) {
            const AbsencePeriod absence(row.value(1).toLongLong(), row.value(2).toLongLong(),
                                        row.value(4).toString(), row.value(5).toString());
            if (absence.daysWithin(first, last) == 0)
                return true;
            const qint64 percent = row.value(3).isNull() ? 100 : row.value(3).toLongLong();
            for (const auto &[d, days] :
                 contractDays(at, std::max<qint64>(first, absence.firstDay()),
                              std::min<qint64>(last, absence.lastDay()))) {
                if (d.tWeeklyShifts == 0)
                    return false;
                // days x (hours / shifts) x percent x rate / 100
                const qint64 numerator = mulChecked(
                    mulChecked(mulChecked(days, d.tWeeklyHours), percent), d.tHourlyRate.units());
                line.sick += Money::ratio(numerator, qint64(d.tWeeklyShifts) * 100);
            }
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
