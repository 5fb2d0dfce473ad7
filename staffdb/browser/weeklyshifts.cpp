#include "weeklyshifts.h"

#include "staffdays.h"

#include "modgenguid.h"
#include "rowwriter.h"
#include "weeklyshiftcount.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QSqlQuery>

namespace qelm::kdl {

namespace {

QString amountText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Money comes back as text with four decimals from some servers.
    return value.typeId() == QMetaType::QString ? QString::number(value.toDouble())
                                                : value.toString();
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
        s.weeklyHours = amountText(q.value(4));
        s.weeklyShifts = amountText(q.value(5));
        s.holidayAllowance = amountText(q.value(6));
        s.annualSalary = amountText(q.value(7));
        s.hourlyRate = amountText(q.value(8));
        shifts.append(s);
    }
    return shifts;
}

QString WeeklyShifts::lineText(const WeeklyShift &shift)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return shift.start.toString(format) + QStringLiteral(" to ") + shift.end.toString(format);
}

QString WeeklyShifts::refusal(const WeeklyShift &shift)
{
    // Hours worked in no shift have no day length: every view would read the
    // contract's days as having none, and its holiday as none.
    const QString hours = shift.weeklyHours.trimmed();
    try {
        if (vb::CDbl(QVariant(hours)) <= 0)
            return QString();
        const QString shifts = shift.weeklyShifts.trimmed();
        if (!shifts.isEmpty() && WeeklyShiftCount::whole(QVariant(shifts)) >= 1)
            return QString();
    } catch (const VbError &) {
        return QString();
    }
    return QStringLiteral("A contract of %1 hours a week needs its weekly shifts: please type "
                          "how many shifts the hours are worked in.")
        .arg(hours);
}

void WeeklyShifts::save(db::Connection &c, WeeklyShift &shift)
{
    if (const QString refused = refusal(shift); !refused.isEmpty())
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("WeeklyShifts"), refused);
    const RowWriter::Values values{
        {QStringLiteral("StartDate"), StaffDays::number(shift.start)},
        {QStringLiteral("EndDate"), StaffDays::number(shift.end)},
        {QStringLiteral("WeeklyHours"), shift.weeklyHours},
        {QStringLiteral("WeeklyShifts"), WeeklyShiftCount::stored(shift.weeklyShifts)},
        {QStringLiteral("HolidayAllowance"), shift.holidayAllowance},
        {QStringLiteral("AnnualSalary"), shift.annualSalary},
        {QStringLiteral("HourlyRate"), shift.hourlyRate},
        {QStringLiteral("ShiftDeleted"), 0},
    };
    db::Transaction transaction(c);
    if (shift.shiftId.isEmpty()) {
        const QString id = modGenGUID::GenerateGUID();
        RowWriter::Values row = values;
        row.prepend({QStringLiteral("UserID"), shift.userId});
        row.prepend({QStringLiteral("ShiftID"), id});
        RowWriter::insert(c, QStringLiteral("tblWeeklyShifts"), row);
        transaction.commit();
        shift.shiftId = id;
        return;
    }
    RowWriter::update(c, QStringLiteral("tblWeeklyShifts"), values, QStringLiteral("ShiftID"),
                      shift.shiftId);
    transaction.commit();
}

void WeeklyShifts::remove(db::Connection &c, const QString &shiftId)
{
    c.execute(QStringLiteral("UPDATE tblWeeklyShifts SET ShiftDeleted = 1 WHERE ShiftID = ?"),
              {shiftId});
}

} // namespace qelm::kdl
