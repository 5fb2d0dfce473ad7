#include "weeklyshifts.h"

#include "staffdays.h"

#include "modgenguid.h"
#include "rowwriter.h"
#include "staffnumberboxes.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>

namespace qelm::kdl {

namespace {

// The boxes' numbers and the columns they go to, in the order the editor
// shows them (and so the order its refusals come in).
const NumberColumn<WeeklyShift, QString> amounts[] = {
    {"WeeklyHours", &WeeklyShift::weeklyHours},
    {"WeeklyShifts", &WeeklyShift::weeklyShifts},
    {"HolidayAllowance", &WeeklyShift::holidayAllowance},
    {"AnnualSalary", &WeeklyShift::annualSalary},
    {"HourlyRate", &WeeklyShift::hourlyRate},
};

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
        // As the boxes read them back: in the program's locale (money comes
        // back from some servers as text with four decimals: "11.5000").
        s.weeklyHours = TypedNumber::shown(q.value(4));
        s.weeklyShifts = TypedNumber::shown(q.value(5));
        s.holidayAllowance = TypedNumber::shown(q.value(6));
        s.annualSalary = TypedNumber::shown(q.value(7));
        s.hourlyRate = TypedNumber::shown(q.value(8));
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
    const auto needsShifts = [&shift] {
        return QStringLiteral("A contract of %1 hours a week needs its weekly shifts: please "
                              "type how many shifts the hours are worked in.")
            .arg(shift.weeklyHours.trimmed());
    };
    const std::optional<double> hours = StaffNumberBoxes::weeklyHours().read(shift.weeklyHours);
    for (const auto &amount : amounts) {
        const QString &typed = shift.*(amount.field);
        if (amount.field == &WeeklyShift::weeklyShifts && hours && *hours > 0) {
            const std::optional<double> shifts = amount.box().read(typed);
            if (typed.trimmed().isEmpty() || (shifts && *shifts < 1))
                return needsShifts();
        }
        if (const QString refused = amount.box().refusal(typed); !refused.isEmpty())
            return refused;
    }
    return QString();
}

void WeeklyShifts::save(db::Connection &c, WeeklyShift &shift)
{
    if (const QString refused = refusal(shift); !refused.isEmpty())
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("WeeklyShifts"), refused);
    RowWriter::Values values{
        {QStringLiteral("StartDate"), StaffDays::number(shift.start)},
        {QStringLiteral("EndDate"), StaffDays::number(shift.end)},
    };
    for (const auto &amount : amounts) {
        values.append({amount.name(),
                       amount.box().value(shift.*(amount.field), QStringLiteral("WeeklyShifts"))});
    }
    values.append({QStringLiteral("ShiftDeleted"), 0});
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
