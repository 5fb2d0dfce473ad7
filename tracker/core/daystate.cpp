#include "daystate.h"

#include "attendanceday.h"
#include "contractperiods.h"
#include "shareddatabase.h"
#include "rtvpreferences.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

namespace qelm::modGeneral {

namespace {

const char *const Source = "modGeneral::GetDayState";

} // namespace

qint32 classifyDay(double worked, double expected, double tolerance, double allowance)
{
    if (worked > expected) {
        if (worked < expected + tolerance)
            return dsAttended;
        return worked <= expected + allowance ? dsOvertime : dsOverWorked;
    }
    if (worked == expected)
        return dsAttended;
    return (expected - tolerance < worked && worked < expected + tolerance) ? dsAttended
                                                                            : dsUnderWorked;
}

qint32 GetDayState(const QString &TimeIn, const QString &TimeOut, const QString &UserID,
                   std::optional<qint32> DayNumber)
{
    const bool noOut = TimeOut.isEmpty() || TimeOut == QLatin1String("-------");
    if (const std::optional<qint32> missing =
            AttendanceDay::missingState(!TimeIn.isEmpty(), !noOut))
        return *missing;

    const AttendanceDay day = AttendanceDay::fromTimes(TimeIn, TimeOut, Source);
    return GetDayState(day, UserID, DayNumber.value_or(day.firstIn()->dayNumber()));
}

qint32 GetDayState(const AttendanceDay &day, const QString &UserID, qint32 dayNumber)
{
    if (const std::optional<qint32> missing = day.missingState())
        return *missing;

    // The contract covering the day, else the member's tracker record.
    db::Connection &c = sharedDatabase();
    std::optional<AttendanceDay::Contract> contract;
    const ContractPeriods periods = ContractPeriods::ofMember(c, UserID, dayNumber, dayNumber);
    if (const ContractPeriod *period = periods.on(dayNumber)) {
        contract = AttendanceDay::Contract{period->weeklyHours, period->weeklyShifts};
    } else {
        QSqlQuery contractRow = c.query(
            QStringLiteral("SELECT WeeklyHours, WeeklyShifts FROM tblUsers, tblTrackerUserInfo "
                           "WHERE tblUsers.UserID = tblTrackerUserInfo.UserID AND "
                           "tblUsers.UserID = ?"),
            {UserID});
        if (!contractRow.next())
            AttendanceDay::noContract();
        contract = AttendanceDay::Contract{contractRow.value(0), contractRow.value(1)};
    }

    double allowance = 0;
    QSqlQuery overtime = c.query(
        QStringLiteral("SELECT AmountType, Amount FROM tblOvertime "
                       "WHERE (StartDate <= ? AND EndDate >= ?) AND UserID = ? AND Deleted = 0"),
        {dayNumber, dayNumber, UserID});
    if (overtime.next())
        allowance = overtimeAllowance(overtime.value(0), overtime.value(1),
                                      int(vb::Val(RtvPreferences::DecimalPlaces())));
    overtime = QSqlQuery();

    return day.state(contract, allowance, attendedTolerance());
}

double overtimeAllowance(const QVariant &AmountType, const QVariant &Amount, int decimalPlaces)
{
    Q_UNUSED(AmountType);
    return vb::Round(vb::CDbl(Amount) / 60, decimalPlaces);
}

double attendedTolerance()
{
    return vb::Val(RtvPreferences::AttendedStatusTolerance()) / 60;
}

qint32 classifyWorkedMinutes(qint32 minutes, const QVariant &WeeklyHours,
                             const QVariant &WeeklyShifts, double allowance, double tolerance)
{
    const double worked = vb::Round(minutes / 60.0, 4);
    const double shifts = ContractPeriod::wholeShifts(WeeklyShifts);
    if (shifts == 0) {
        throw VbError(vberr::DivisionByZero, QString::fromLatin1(Source),
                      QStringLiteral("Division by zero: the staff member has no shifts a "
                                     "week."));
    }
    // The expected hours are compared as they are (7.5 stays 7.5), on the
    // same four-place grid as the worked hours.
    const double expected = vb::Round(vb::CDbl(WeeklyHours) / shifts, 4);
    return classifyDay(worked, expected, tolerance, allowance);
}

qint32 GetDayStateColor(qint32 DayState)
{
    QString setting;
    switch (DayState) {
    case dsAbsent:
        setting = RtvPreferences::AbsentColor();
        break;
    case dsOvertime:
        setting = RtvPreferences::OvertimeColor();
        break;
    case dsOverWorked:
        setting = RtvPreferences::OverWorkedColor();
        break;
    case dsUnderWorked:
        setting = RtvPreferences::UnderWorkedColor();
        break;
    case dsSwipeError:
        setting = RtvPreferences::SwipeErrorColor();
        break;
    case dsAttended:
        setting = RtvPreferences::OkayColor();
        break;
    default:
        return 0;
    }
    return vb::CLng(QVariant(vb::Val(setting)));
}

} // namespace qelm::modGeneral
