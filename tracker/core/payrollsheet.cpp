#include "payrollsheet.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "memberdays.h"
#include "unworkedtime.h"
#include "weeklyhoursvalue.h"
#include "workingdays.h"

#include "platform/toolbox/datefunctions.h"

#include "platform/core/connection.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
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

// A cell as the log names it: an empty one as "empty".
QString payrollCellText(const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("empty") : text;
}

// A whole number the payroll reads from a row (a payment percentage, an
// amount of minutes), the nearest to what is stored: nothing for Null, empty
// or blank cells; false when the cell holds something that is no number.
bool payrollWholeNumber(const QVariant &value, std::optional<qint64> &number)
{
    number.reset();
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (!ok || !std::isfinite(n) || std::abs(n) > 1e15)
        return false;
    number = qint64(std::nearbyint(n));
    return true;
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
    // The decimal every view reads (37.5 hours are 7.5 a day over 5 shifts),
    // in hundredths so that the sums stay exact.
    d.tWeeklyHours =
        contract.weeklyHours.isNull() ? 0 : WeeklyHoursValue::hundredths(contract.weeklyHours);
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

// One company's month worked out step by step: the staff with a contract
// in the month and their basic pay, then what the rows of bonuses, overtime
// and sick absences add to or take from each line.
class MonthlyPayroll
{
public:
    MonthlyPayroll(db::Connection &connection, const QString &companyId, int month, int year)
        : m_connection(connection), m_companyId(companyId), m_month(month), m_year(year),
          m_first(PayrollSheet::firstDay(month, year)), m_last(PayrollSheet::lastDay(month, year))
    {
    }

    // Staff with a contract period in the month, each once, with the
    // periods that reach into it or into the week before it (whose days fill
    // the first week's shifts of a sickness begun then); false when there
    // are none.
    bool readStaff()
    {
        QHash<QString, ContractPeriods> periodsOf;
        QSet<QString> paid;
        ContractPeriods::readAll(
            m_connection, m_first - 6, m_last,
            [&](const QString &userId, const ContractPeriod &period) {
                periodsOf[userId.toCaseFolded()].append(period);
                if (period.end >= m_first)
                    paid.insert(userId.toCaseFolded());
            });
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT DISTINCT u.UserID, u.UserRealName, u.UserStartDate ")
                + joined("")
                + QStringLiteral("u.UserID IS NOT NULL ORDER BY u.UserRealName, u.UserID"),
            {m_companyId});
        while (q.next()) {
            const QString key = q.value(0).toString().toCaseFolded();
            const auto periods = periodsOf.constFind(key);
            if (periods == periodsOf.constEnd() || !paid.contains(key))
                continue;
            PayrollLine line;
            line.detail.tUserID = q.value(0).toString();
            line.name = q.value(1).toString();
            line.startDate = dateOfDayNumber(q.value(2));
            m_sheet.lines.append(line);
            m_contracts.append(readablePay(line, *periods));
        }
        return !m_sheet.lines.isEmpty();
    }

    // The basic pay of each day is that of its contract: a twelfth of the
    // annual salary, pro rata by calendar days. The row shows the contract
    // the month ends under.
    void payBasic()
    {
        const qint64 monthDays = qint64(m_last) - m_first + 1;
        for (qsizetype i = 0; i < m_sheet.lines.size(); ++i) {
            PayrollLine &line = m_sheet.lines[i];
            const ContractPeriods &contracts = m_contracts.at(i);
            qint64 salaryDays = 0;
            for (qint64 day = m_first; day <= m_last; ++day) {
                if (const ContractPeriod *contract = contracts.on(day))
                    salaryDays += mulChecked(finance(*contract).tAnnualSalary, 10000);
            }
            line.basic = Money::ratio(salaryDays, 12 * monthDays);
            // Else the latest of those that reach into the month.
            const ContractPeriod *latest = contracts.on(m_last);
            for (auto it = contracts.periods().crbegin(); !latest; ++it) {
                if (it->end >= m_first)
                    latest = &*it;
            }
            const QString userId = line.detail.tUserID;
            line.detail = finance(*latest);
            line.detail.tUserID = userId;
            line.salary = Money::fromWhole(line.detail.tAnnualSalary);
        }
        m_details = m_sheet.details();
    }

    // Bonuses: training credits (type 2) apart from the rest. Every row counts.
    void creditBonuses(bool credits)
    {
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT b.UserID, b.BonusID, b.BonusAmount ") + joined(", tblBonus b")
                + QStringLiteral("b.UserID = u.UserID AND ")
                + (credits ? QStringLiteral("b.BonusType = 2 ")
                           : QStringLiteral("b.BonusType <> 2 "))
                + QStringLiteral("AND b.BonusMonth = ? AND b.BonusYear = ? AND b.Deleted = 0 "
                                 "ORDER BY b.UserID"),
            {m_companyId, m_month, m_year});
        creditRows(m_sheet, m_details, q,
                   [this, credits](PayrollLine &line, qsizetype, QSqlQuery &row) {
                       Money amount;
                       try {
                           amount = Money::fromVariant(row.value(2));
                       } catch (const VbError &) {
                           passOver(line, QStringLiteral("a bonus (BonusID %1) of %2, which is "
                                                         "no amount")
                                              .arg(payrollCellText(row.value(1)),
                                                   payrollCellText(row.value(2))));
                           return true;
                       }
                       (credits ? line.trainingCredits : line.bonus) += amount;
                       return true;
                   });
    }

    // Overtime lying wholly inside the month; minutes a day or for the
    // period, a day paid at its contract's hours and rate (a period's
    // minutes at its first day's).
    void creditOvertime()
    {
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT o.UserID, o.StartDate, o.EndDate, o.AmountType, o.Amount, "
                           "o.OvertimeID ")
                + joined(", tblOvertime o")
                + QStringLiteral("o.UserID = u.UserID AND o.StartDate >= ? AND o.EndDate <= ? "
                                 "AND o.Deleted = 0 ORDER BY o.UserID"),
            {m_companyId, m_first, m_last});
        creditRows(m_sheet, m_details, q, [this](PayrollLine &line, qsizetype at, QSqlQuery &row) {
            const std::optional<qint64> first = ContractPeriod::day(row.value(1));
            const std::optional<qint64> lastDay = ContractPeriod::day(row.value(2));
            std::optional<qint64> amount;
            if (!first || !lastDay || !payrollWholeNumber(row.value(4), amount)) {
                passOver(line,
                         QStringLiteral("overtime (OvertimeID %1) from %2 to %3 of %4 "
                                        "minutes that cannot be read")
                             .arg(payrollCellText(row.value(5)), payrollCellText(row.value(1)),
                                  payrollCellText(row.value(2)), payrollCellText(row.value(4))));
                return true;
            }
            const qint64 start = *first;
            const qint64 end = row.value(3).toInt() == 1 ? *lastDay : start;
            const qint64 minutes = amount.value_or(0);
            bool workedOut = true;
            for (const auto &[contract, days] : contractDays(at, start, end)) {
                if (!paysByReadableCells(at, *contract)) {
                    workedOut = false;
                    continue;
                }
                // A day whose contract gives no daily hours expects none, so
                // none of its time is overtime.
                if (!contract->givesDailyHours())
                    continue;
                const UserFinanceDetail d = finance(*contract);
                // days x minutes x (hours / shifts) x rate / 60, the hours
                // in hundredths
                const qint64 numerator =
                    mulChecked(mulChecked(mulChecked(days.size(), minutes), d.tWeeklyHours),
                               d.tHourlyRate.units());
                line.overtime += Money::ratio(numerator, qint64(d.tWeeklyShifts) * 60 * 100);
            }
            return workedOut;
        });
    }

    // Sick absences outside working hours: the working days the member's
    // sick absences take together that fall in the month (WorkingDays, the
    // rule holidays follow too: no more days a week than its shifts however
    // the sickness was booked, days of the month's first week before it
    // filling that week), each at its contract's rate for the hours of its
    // contract the member did not work (UnworkedTime) and the payment
    // percentage of the absence that takes it. A day off in the member's
    // week is not paid for, so a sickness across it takes nothing back for
    // it.
    void deductSick()
    {
        // Every absence of the members takes its days of the week's shifts
        // (WorkingDays), so the sick days are read with the others; only
        // sickness not included in work hours deducts.
        struct Sickness
        {
            QList<AbsencePeriod> absences;
            QList<qint64> percents;
            QList<bool> sick;
        };
        QMap<qsizetype, Sickness> sicknessOf;
        QList<UnworkedTime::Days> sickDays;
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT a.UserID, a.StartDate, a.EndDate, a.PaymentPercentage, "
                           "a.StartTime, a.EndTime, a.AbsenceID, CASE WHEN a.AbsentCode = 1 "
                           "AND a.WorkingHours = 0 THEN 1 ELSE 0 END ")
                + joined(", tblAbsences a")
                + QStringLiteral("a.UserID = u.UserID AND ((a.StartDate <= ? AND "
                                 "a.EndDate >= ?) OR %1) AND a.Deleted = 0 "
                                 "ORDER BY a.UserID, a.StartDate, a.EndDate")
                      .arg(AbsencePeriod::unreadableDaysSql(m_connection.backend(),
                                                            QStringLiteral("a."))),
            {m_companyId, m_last, WorkingDays::mondayOf(m_first)});
        while (q.next()) {
            const qint32 position =
                PayrollSheet::UserIDInCollection(m_details, q.value(0).toString());
            if (position <= 0)
                continue;
            // A row without a usable start or end day, or whose percentage is
            // no number, deducts nothing and takes no day from the others;
            // only a sickness is named, as only a sickness deducts.
            const bool sick = q.value(7).toInt() == 1;
            const std::optional<AbsencePeriod> read =
                AbsencePeriod::read(q.value(1), q.value(2), q.value(4), q.value(5), q.value(6));
            std::optional<qint64> percent;
            if (!read || (sick && !payrollWholeNumber(q.value(3), percent))) {
                if (sick)
                    passOver(m_sheet.lines[position - 1],
                             QStringLiteral("a sick absence (AbsenceID %1) from %2 to %3 at %4 "
                                            "percent that cannot be read")
                                 .arg(payrollCellText(q.value(6)), payrollCellText(q.value(1)),
                                      payrollCellText(q.value(2)), payrollCellText(q.value(3))));
                continue;
            }
            const AbsencePeriod &absence = *read;
            if (absence.firstDay() > m_last || absence.lastDay() < WorkingDays::mondayOf(m_first))
                continue;
            Sickness &sickness = sicknessOf[position - 1];
            sickness.absences.append(absence);
            sickness.percents.append(percent.value_or(100));
            sickness.sick.append(sick);
            if (sick && absence.daysWithin(m_first, m_last) > 0)
                sickDays.append({q.value(0).toString(),
                                 std::max<qint64>(m_first, absence.firstDay()),
                                 std::min<qint64>(m_last, absence.lastDay())});
        }
        // What the members worked on their sick days of the month, read at
        // once.
        m_worked = UnworkedTime::workedMinutes(m_connection, sickDays);
        for (auto it = sicknessOf.cbegin(); it != sicknessOf.cend(); ++it)
            deductSick(it.key(), it->absences, it->percents, it->sick);
    }

    // One line's sick absences (sick[i] of absences[i]; the others only
    // take their days of the week's shifts): each paid per contract at its
    // own percentage, rounded to pence on its own.
    void deductSick(qsizetype at, const QList<AbsencePeriod> &absences,
                    const QList<qint64> &percents, const QList<bool> &sick)
    {
        PayrollLine &line = m_sheet.lines[at];
        for (qsizetype i = 0; i < absences.size(); ++i) {
            const AbsencePeriod &absence = absences.at(i);
            if (!sick.at(i) || absence.daysWithin(m_first, m_last) == 0)
                continue;
            line.hasSick = true;
            const qint64 from = std::max<qint64>(m_first, absence.firstDay());
            const qint64 to = std::min<qint64>(m_last, absence.lastDay());
            for (const auto &group : contractDays(at, from, to)) {
                if (!paysByReadableCells(at, *group.first) && !m_sheet.problems.contains(line.name))
                    m_sheet.problems.append(line.name);
            }
        }
        // A contract without daily hours has no working day (nothing is
        // expected of its days, so a sickness on them takes nothing back),
        // and one whose cells cannot be read is paid as empty cells.
        const std::optional<ContractPeriods> working = m_contracts.at(at).forAbsences();
        if (!working)
            return;
        const UnworkedTime::Worked worked = m_worked.value(MemberDays::key(line.detail.tUserID));
        // The working days grouped by the absence taking each and the
        // contract covering it, in the order the contracts are read, each
        // group paid at its own.
        struct Group
        {
            qsizetype absence;
            const ContractPeriod *contract;
            QList<qint64> days;
        };
        QList<Group> groups;
        for (const WorkingDays::Day &day : WorkingDays::of(absences, *working, m_first, m_last)) {
            if (!sick.at(day.absence))
                continue;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) {
                return g.absence == day.absence && g.contract == day.contract;
            });
            if (group == groups.end())
                group = groups.insert(groups.end(), {day.absence, day.contract, {}});
            group->days.append(day.day);
        }
        for (const Group &group : std::as_const(groups)) {
            const UserFinanceDetail d = finance(*group.contract);
            // Each day's unworked hundredths of a minute x shifts, x percent
            // x rate, over shifts x 60 x 100 x 100.
            qint64 unworked = 0;
            for (const qint64 day : group.days)
                unworked += UnworkedTime::minutesTimesShifts(d.tWeeklyHours, d.tWeeklyShifts,
                                                             worked.value(day));
            const qint64 numerator =
                mulChecked(mulChecked(unworked, percents.at(group.absence)), d.tHourlyRate.units());
            line.sick += Money::ratio(numerator, qint64(d.tWeeklyShifts) * 60 * 100 * 100);
        }
    }

    // A deduction never takes back more than was paid.
    void capSick()
    {
        for (PayrollLine &line : m_sheet.lines) {
            if (line.sick > line.basic)
                line.sick = std::max(line.basic, Money());
        }
    }

    PayrollSheet take()
    {
        if (!m_passedOver.isEmpty())
            writeProgramLog(m_passedOver);
        return std::move(m_sheet);
    }

private:
    // The periods with each pay cell the payroll reads (AnnualSalary,
    // HourlyRate, WeeklyHours, WeeklyShifts) as it can read it: blanks are
    // an empty cell, and a value that is no number (or too large) is named
    // in the log and paid as an empty one; the period still judges its days.
    ContractPeriods readablePay(const PayrollLine &line, const ContractPeriods &periods)
    {
        ContractPeriods readable;
        QList<bool> overtimeAndSickReadable;
        for (ContractPeriod period : periods.periods()) {
            QStringList bad;
            const auto check = [&bad](QVariant &cell, const char *column,
                                      const std::function<void(const QVariant &)> &read) {
                if (cell.isNull() || !cell.isValid())
                    return true;
                if (cell.toString().trimmed().isEmpty()) {
                    cell = QVariant();
                    return true;
                }
                try {
                    read(cell);
                    return true;
                } catch (const VbError &) {
                    bad << QStringLiteral("%1 \"%2\"").arg(QLatin1String(column), cell.toString());
                    cell = QVariant();
                    return false;
                }
            };
            check(period.annualSalary, "AnnualSalary", [](const QVariant &v) { vb::CLng(v); });
            const bool rate = check(period.hourlyRate, "HourlyRate",
                                    [](const QVariant &v) { Money::fromVariant(v); });
            // Weekly hours as every view reads them, within the 16-bit range
            // the payroll's sums are sized for.
            const bool hours = check(period.weeklyHours, "WeeklyHours", [](const QVariant &v) {
                vb::CInt(QVariant(WeeklyHoursValue::hours(v)));
            });
            const bool shifts = check(period.weeklyShifts, "WeeklyShifts", [](const QVariant &v) {
                vb::CInt(QVariant(ContractPeriod::wholeShifts(v)));
            });
            // The periods come in the order of their start, so each is
            // appended last.
            overtimeAndSickReadable.append(rate && hours && shifts);
            if (!bad.isEmpty())
                passOver(line,
                         QStringLiteral("a contract from %1 to %2 whose %3 cannot be read")
                             .arg(DateFunctions::dateOfDay(period.start)
                                      .toString(QStringLiteral("dd/MM/yyyy")),
                                  DateFunctions::dateOfDay(period.end)
                                      .toString(QStringLiteral("dd/MM/yyyy")),
                                  bad.join(QStringLiteral(", "))),
                         QStringLiteral("it is paid as an empty cell"));
            readable.append(period);
        }
        m_payReadable.append(overtimeAndSickReadable);
        return readable;
    }

    // Whether the cells a day's overtime and sick pay are worked out by (the
    // contract's weekly hours, shifts and hourly rate) could all be read:
    // empty ones or 0 could, and give no daily hours or no rate by the rule;
    // a value that is no number, or beyond what the sums are sized for,
    // could not, and leaves the figure unknown.
    bool paysByReadableCells(qsizetype line, const ContractPeriod &contract) const
    {
        return m_payReadable.at(line).at(&contract - m_contracts.at(line).periods().constData());
    }

    // A row's own value that cannot be read: the row is named in the log and
    // passed over; the rest of the member's line and every other line stand.
    void passOver(const PayrollLine &line, const QString &what,
                  const QString &outcome = QStringLiteral("it is passed over"))
    {
        m_passedOver << QStringLiteral("clsPayroll::LoadGrid: staff member %1 has %2 in %3/%4: "
                                       "%5.")
                            .arg(line.detail.tUserID, what)
                            .arg(m_month, 2, 10, QLatin1Char('0'))
                            .arg(m_year)
                            .arg(outcome);
    }

    // The days from..to of a line grouped by the contract covering each.
    QList<QPair<const ContractPeriod *, QList<qint64>>> contractDays(qsizetype line, qint64 from,
                                                                     qint64 to) const
    {
        QList<QPair<const ContractPeriod *, QList<qint64>>> groups;
        const ContractPeriods &contracts = m_contracts.at(line);
        for (const ContractPeriod &contract : contracts.periods()) {
            QList<qint64> days;
            for (qint64 day = std::max(from, contract.start); day <= std::min(to, contract.end);
                 ++day) {
                if (contracts.on(day) == &contract)
                    days.append(day);
            }
            if (!days.isEmpty())
                groups.append({&contract, days});
        }
        return groups;
    }

    db::Connection &m_connection;
    const QString m_companyId;
    const int m_month;
    const int m_year;
    const qint32 m_first;
    const qint32 m_last;
    PayrollSheet m_sheet;
    QList<ContractPeriods> m_contracts;
    // For each line, whether each of its periods' overtime and sick cells
    // could be read (paysByReadableCells).
    QList<QList<bool>> m_payReadable;
    QList<UserFinanceDetail> m_details;
    // The minutes worked on each sick day of the month, by MemberDays::key.
    QHash<QString, UnworkedTime::Worked> m_worked;
    // The log's lines for the rows passed over.
    QStringList m_passedOver;
};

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
    return DateFunctions::dayNumber(QDate(year, month, 1));
}

qint32 PayrollSheet::lastDay(int month, int year)
{
    const QDate first(year, month, 1);
    return DateFunctions::dayNumber(first.addDays(first.daysInMonth() - 1));
}

PayrollSheet PayrollSheet::compute(db::Connection &connection, const QString &companyId, int month,
                                   int year)
{
    if (month < 1 || month > 12 || year < 100 || year > 9999)
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("clsPayroll::LoadGrid"),
                      QStringLiteral("Invalid procedure call or argument: no month %1 of %2")
                          .arg(month)
                          .arg(year));
    MonthlyPayroll payroll(connection, companyId, month, year);
    if (!payroll.readStaff())
        return {};
    payroll.payBasic();
    payroll.creditBonuses(true);
    payroll.creditOvertime();
    payroll.deductSick();
    payroll.capSick();
    payroll.creditBonuses(false);
    return payroll.take();
}

} // namespace qelm
