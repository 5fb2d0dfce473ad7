#pragma once

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

namespace db {
class Connection;
}

// What the payroll keeps of one staff member's weekly-shift row.
struct UserFinanceDetail
{
    QString tUserID;
    qint32 tAnnualSalary = 0;
    Money tHourlyRate;
    qint16 tWeeklyShifts = 0;
    // Hours a week in hundredths, the decimal every view reads: 37.5 is
    // 3750 (WeeklyHoursValue).
    qint64 tWeeklyHours = 0;
};

// One grid row of the payroll.
struct PayrollLine
{
    UserFinanceDetail detail;
    QString name;
    QDate startDate;
    Money salary;
    Money basic;
    Money trainingCredits;
    Money overtime;
    Money sick;
    Money bonus;
    bool hasSick = false;

    // Basic + credits + owed (0) + overtime + bonus - sick, never below 0.
    Money totalGross() const
    {
        const Money gross = basic + trainingCredits + overtime + bonus - sick;
        return gross < Money() ? Money() : gross;
    }
};

// One month's payroll of one company: one line per staff member with a
// contract period (ContractPeriods) in the month, so a member whose contract
// changes within it is paid for both. Amounts are exact; each overtime and
// sick row is rounded to pence on its own (per contract it falls under), as
// it is paid. The basic pay is the annual salary over twelve, pro rata by
// calendar days where contracts change within the month: 24000 a year until
// the 15th and 12000 from the 16th of a 31-day month pay
// (24000 x 15 + 12000 x 16) / (12 x 31). An hourly-paid member (no annual
// salary) has none: their hours are paid outside it. Overtime and sick days
// are paid at the hours and rate of the contract covering each day; a
// member's sick absences deduct, of each working day they take together
// (AbsencePeriod, WorkingDays: Monday to Friday, Saturday too at six shifts
// and Sunday at seven, no more a week than its shifts however the sickness
// was booked) that falls in the month, the hours of that day's contract the
// member did not work (UnworkedTime): sent home sick after 5 hours of an
// 8-hour day, 3 hours; sick from Friday to Monday morning, Friday's alone of
// a five-shift week; four single sick days Monday to Thursday of a
// three-shift member, three days, as one run would. A day whose contract
// gives no daily hours (ContractPeriod::givesDailyHours: 0 or empty shifts
// or hours) expects nothing, so it is no working day, deducts nothing when
// sick and pays no overtime.
// The sick deduction takes back what the basic pay paid for the time off, so
// it is never more than the basic pay, and no gross pay is negative. The
// line's salary and finance detail are those of the contract the month ends
// under.
struct PayrollSheet
{
    QList<PayrollLine> lines;
    // People, by name, with overtime or a sick day on a day whose contract's
    // weekly hours, weekly shifts or hourly rate cannot be read (no number,
    // or beyond what the sums are sized for; the program log names the
    // cell): their overtime and sick pay on those days are unknown.
    QStringList problems;

    // The position (from 1) of the first line of the person; -1 when none.
    static qint32 UserIDInCollection(const QList<UserFinanceDetail> &list,
                                     const QString &ValToFind);
    QList<UserFinanceDetail> details() const;

    // Raises 5 for a month outside 1..12 or a year outside 100..9999;
    // database errors pass to the caller.
    static PayrollSheet compute(db::Connection &connection, const QString &companyId, int month,
                                int year);

    // The day numbers (days since 1980-01-01) of a month's first and last day.
    static qint32 firstDay(int month, int year);
    static qint32 lastDay(int month, int year);
};

} // namespace qelm
