#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The day-state rule of the tracker (module modGeneral): how a staff
// member's day went, and the colour each state is shown in.
namespace qelm {
class AttendanceDay;
struct ContractPeriod;
namespace db {
class Connection;
}
} // namespace qelm

namespace qelm::modGeneral {

enum DayState : qint32 {
    dsAbsent = 1,
    dsOvertime = 2,
    dsOverWorked = 3,
    dsUnderWorked = 4,
    dsSwipeError = 5,
    dsAttended = 6,
};

// TimeIn and TimeOut are date-time texts of the day ("dd/MM/yyyy hh:mm:ss");
// an empty text, and for TimeOut "-------", is a missing swipe. Both missing
// is absent, one missing a swipe error; otherwise the worked hours are
// classified against the contract covering the day (ContractPeriods: its
// WeeklyHours over WeeklyShifts; without one, the member's tblTrackerUserInfo
// row), the AttendedStatusTolerance setting and the day's overtime allowance
// (tblOvertime). A contract that gives no daily hours (classifyWorkedMinutes)
// judges the day without them and is named once in the program log. The day
// is the in-time's, or DayNumber where the texts are times alone (a time
// sheet's rows). Failures (no tracker record where no contract covers the
// day, unreadable times, a closed connection) reach the caller.
qint32 GetDayState(const QString &TimeIn, const QString &TimeOut, const QString &UserID,
                   std::optional<qint32> DayNumber = std::nullopt);
// The same for a day as counted from its swipes, judged on DayNumber: a day
// whose swipe pairs with nothing is a swipe error, whatever its shifts.
qint32 GetDayState(const AttendanceDay &Day, const QString &UserID, qint32 DayNumber);

// The rule itself, in hours: worked W, expected E, tolerance T and the
// day's overtime allowance A.
qint32 classifyDay(double worked, double expected, double tolerance, double allowance);

// The pieces of GetDayState for callers that read a member's contract and
// overtime once for many days (the attendance grid).
//
// The day's overtime allowance in hours from a tblOvertime row. Amount is in
// minutes whatever the AmountType (1 per day, 2 for the whole period), as the
// overtime editor writes it and the payroll pays it; the hours are rounded to
// the DecimalPlaces setting.
double overtimeAllowance(const QVariant &AmountType, const QVariant &Amount, int decimalPlaces);
// Minutes worked between both swipes against the daily hours of the
// contract judging the day (ContractPeriod::dailyHours: WeeklyHours over
// WeeklyShifts), with the tolerance in hours. A contract that gives its days
// no daily hours (a zero-hours contract of 0 hours over 0 shifts, hours over
// 0 shifts, an empty or Null shifts or hours cell) expects nothing of the
// day: its worked time is what was worked, never under- or over-worked, and
// as no hours are expected none are overtime either, so the day is attended
// whatever the allowance. Never raises.
qint32 classifyWorkedMinutes(qint32 minutes, const QVariant &WeeklyHours,
                             const QVariant &WeeklyShifts, double allowance, double tolerance);
// Names in the program log a contract that judges a member's swiped days
// without daily hours (classifyWorkedMinutes), once a run for each contract
// row (period) or tracker record (period null) of each member of a
// database, however many days and views read it; nothing for a contract
// that gives daily hours.
void nameContractWithoutDailyHours(const db::Connection &connection, const QString &UserID,
                                   const ContractPeriod *period, const QVariant &WeeklyHours,
                                   const QVariant &WeeklyShifts);
// The AttendedStatusTolerance setting in hours.
double attendedTolerance();

// The numeric value of the state's colour setting; 0 outside 1..6.
qint32 GetDayStateColor(qint32 DayState);

} // namespace qelm::modGeneral
