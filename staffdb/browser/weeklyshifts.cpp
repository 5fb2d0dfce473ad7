#include "weeklyshifts.h"

#include "staffdays.h"

#include "modgenguid.h"
#include "rowwriter.h"

#include "platform/core/connection.h"
#include "platform/core/typednumber.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>

#include <cmath>

namespace qelm::kdl {

namespace {

const char *const amountColumns[] = {"WeeklyHours", "WeeklyShifts", "HolidayAllowance",
                                     "AnnualSalary", "HourlyRate"};

QVariant WeeklyShift::*const amountFields[] = {
    &WeeklyShift::weeklyHours, &WeeklyShift::weeklyShifts, &WeeklyShift::holidayAllowance,
    &WeeklyShift::annualSalary, &WeeklyShift::hourlyRate};

// A column's value as the editor works with it: Null as an invalid value, a
// number a server hands back as text ("11.5000") as that number, anything
// else (what an import left) as it is.
QVariant amountOf(const QVariant &column)
{
    if (!column.isValid() || column.isNull())
        return QVariant();
    if (column.typeId() == QMetaType::QString) {
        if (const std::optional<double> number = TypedNumber::storedNumber(column))
            return *number;
    }
    return column;
}

bool sameAmount(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    const std::optional<double> x = TypedNumber::storedNumber(a);
    const std::optional<double> y = TypedNumber::storedNumber(b);
    if (x && y)
        return *x == *y;
    return !x && !y && a.toString() == b.toString();
}

// The allowance a row keeps: its integer column holds whole hours; an
// allowance it cannot hold is left empty, and the row accrues the staff
// record's own.
QVariant rowAllowance(const QVariant &allowance)
{
    const std::optional<double> hours = TypedNumber::storedNumber(allowance);
    if (!hours || *hours != std::trunc(*hours) || std::abs(*hours) > 2147483647.0)
        return QVariant();
    return QVariant(qint64(*hours));
}

} // namespace

QList<WeeklyShift> WeeklyShifts::list(db::Connection &c, const QString &userId)
{
    QList<WeeklyShift> shifts;
    QSqlQuery q = c.query(
        QStringLiteral("SELECT ShiftID, UserID, StartDate, EndDate, WeeklyHours, WeeklyShifts, "
                       "HolidayAllowance, AnnualSalary, HourlyRate FROM tblWeeklyShifts "
                       "WHERE UserID = ? AND ShiftDeleted = 0 ORDER BY StartDate, ShiftID"),
        {userId});
    while (q.next()) {
        WeeklyShift s;
        s.shiftId = q.value(0).toString();
        s.userId = q.value(1).toString();
        s.start = StaffDays::date(q.value(2));
        s.end = StaffDays::date(q.value(3));
        for (int i = 0; i < 5; ++i)
            s.*(amountFields[i]) = amountOf(q.value(4 + i));
        shifts.append(s);
    }
    return shifts;
}

QString WeeklyShifts::lineText(const WeeklyShift &shift)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return shift.start.toString(format) + QStringLiteral(" to ") + shift.end.toString(format);
}

QString WeeklyShifts::shiftsNeeded(const QVariant &hours, const QVariant &shifts)
{
    // Hours worked in no shift have no day length: every view would read the
    // contract's days as having none, and its holiday as none.
    const std::optional<double> weekly = TypedNumber::storedNumber(hours);
    if (!weekly || *weekly <= 0)
        return QString();
    const std::optional<double> count = TypedNumber::storedNumber(shifts);
    if (count && *count >= 1)
        return QString();
    return QStringLiteral("A contract of %1 hours a week needs its weekly shifts: please type "
                          "how many shifts the hours are worked in.")
        .arg(TypedNumber::shown(*weekly));
}

void WeeklyShifts::save(db::Connection &c, WeeklyShift &shift)
{
    WeeklyShift row = shift;
    row.holidayAllowance = rowAllowance(shift.holidayAllowance);
    RowWriter::Values values{
        {QStringLiteral("StartDate"), StaffDays::number(row.start)},
        {QStringLiteral("EndDate"), StaffDays::number(row.end)},
    };
    db::Transaction transaction(c);
    if (row.shiftId.isEmpty()) {
        for (int i = 0; i < 5; ++i)
            values.append({QString::fromLatin1(amountColumns[i]), row.*(amountFields[i])});
        values.append({QStringLiteral("ShiftDeleted"), 0});
        const QString id = modGenGUID::GenerateGUID();
        values.prepend({QStringLiteral("UserID"), row.userId});
        values.prepend({QStringLiteral("ShiftID"), id});
        RowWriter::insert(c, QStringLiteral("tblWeeklyShifts"), values);
        transaction.commit();
        shift.shiftId = id;
        return;
    }
    // What the row holds now: an amount left as it is is not written.
    QSqlQuery q = c.query(QStringLiteral("SELECT WeeklyHours, WeeklyShifts, HolidayAllowance, "
                                         "AnnualSalary, HourlyRate FROM tblWeeklyShifts "
                                         "WHERE ShiftID = ?"),
                          {row.shiftId});
    const bool held = q.next();
    for (int i = 0; i < 5; ++i) {
        const QVariant &amount = row.*(amountFields[i]);
        if (!held || !sameAmount(amount, q.value(i)))
            values.append({QString::fromLatin1(amountColumns[i]), amount});
    }
    q.finish();
    values.append({QStringLiteral("ShiftDeleted"), 0});
    RowWriter::update(c, QStringLiteral("tblWeeklyShifts"), values, QStringLiteral("ShiftID"),
                      row.shiftId);
    transaction.commit();
}

void WeeklyShifts::remove(db::Connection &c, const QString &shiftId)
{
    c.execute(QStringLiteral("UPDATE tblWeeklyShifts SET ShiftDeleted = 1 WHERE ShiftID = ?"),
              {shiftId});
}

} // namespace qelm::kdl
