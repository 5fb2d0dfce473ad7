/*
 * Judges a day as attended, overtime, overworked, underworked or lacking swipes, and gives the
 * colour for the result. GetDayState first settles days with a missing swipe, then gathers
 * contract, overtime allowance and tolerance and hands them to AttendanceDay::state.
 * classifyWorkedMinutes and classifyDay hold the comparison itself, in hours, so amounts set in
 * minutes are divided by 60 before they get there. The one state kept between calls is the set of
 * contracts already named in the program log.
 */
#include "daystate.h"

#include "attendanceday.h"
#include "contractperiods.h"
#include "shareddatabase.h"
#include "rtvpreferences.h"

#include "platform/core/connection.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/toolbox/datefunctions.h"

#include <QMutex>
#include <QSet>

namespace qelm::modGeneral {

namespace {

const char *const Source = "modGeneral::GetDayState";

} // namespace

// With 7.5 hours expected, tolerance 0.25 and allowance 1: 7.3 and 7.7 are attended, 7.25 is
// underworked, 7.75 to 8.5 is overtime and 8.6 overworked. With no allowance, anything beyond the
// tolerance is overworked.
qint32 classifyDay(double worked, double expected, double tolerance, double allowance)
{
    if (worked > expected) {
        if (worked < expected + tolerance)
            return dsAttended;
        return worked <= expected + allowance ? dsOvertime : dsOverWorked;
    }
    // Needs its own test: with a tolerance of 0 the strict band below is empty and an exact day
    // would count as underworked.
    if (worked == expected)
        return dsAttended;
    return (expected - tolerance < worked && worked < expected + tolerance) ? dsAttended
                                                                            : dsUnderWorked;
}

qint32 GetDayState(const QString &TimeIn, const QString &TimeOut, const QString &UserID,
                   std::optional<qint32> DayNumber)
{
    // A row of dashes stands for no swipe out, just as empty text does.
    const bool noOut = TimeOut.isEmpty() || TimeOut == QLatin1String("-------");
    if (const std::optional<qint32> missing =
            AttendanceDay::missingState(!TimeIn.isEmpty(), !noOut))
        return *missing;

    // Both times are present by now. The next line relies on it, because value_or evaluates
    // firstIn() even when DayNumber is given.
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
    const ContractPeriod *period = periods.on(dayNumber);
    // A period covering the day wins even when it gives no daily hours; the tracker record is not
    // consulted to fill its gaps.
    if (period) {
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
    nameContractWithoutDailyHours(c, UserID, period, contract->weeklyHours,
                                  contract->weeklyShifts);

    // Stays 0 without an overtime entry for the day; of several entries the first one returned
    // counts.
    double allowance = 0;
    QSqlQuery overtime = c.query(
        QStringLiteral("SELECT AmountType, Amount FROM tblOvertime "
                       "WHERE (StartDate <= ? AND EndDate >= ?) AND UserID = ? AND Deleted = 0"),
        {dayNumber, dayNumber, UserID});
    if (overtime.next())
        allowance = overtimeAllowance(overtime.value(0), overtime.value(1),
                                      int(vb::Val(RtvPreferences::DecimalPlaces())));
    // Assigning an empty query drops the finished one's result, so it is not held while the day is
    // judged.
    overtime = QSqlQuery();

    return day.state(contract, allowance, attendedTolerance());
}

double overtimeAllowance(const QVariant &AmountType, const QVariant &Amount, int decimalPlaces)
{
    Q_UNUSED(AmountType);
    // Amount is in minutes: 100 at two decimal places allows 1.67 hours.
    return vb::Round(vb::CDbl(Amount) / 60, decimalPlaces);
}

double attendedTolerance()
{
    // The preference is in minutes: 15 becomes 0.25 hours.
    return vb::Val(RtvPreferences::AttendedStatusTolerance()) / 60;
}

qint32 classifyWorkedMinutes(qint32 minutes, const QVariant &WeeklyHours,
                             const QVariant &WeeklyShifts, double allowance, double tolerance)
{
    // No daily hours, nothing expected: both swipes there are a day attended.
    const std::optional<double> daily = ContractPeriod::dailyHours(WeeklyHours, WeeklyShifts);
    if (!daily)
        return dsAttended;
    // The shared grid makes exact days equal: 400 minutes and 40 hours over 6 shifts both become
    // 6.6667, where unrounded values could differ in the last bits.
    const double worked = vb::Round(minutes / 60.0, 4);
    // The expected hours are compared as they are (7.5 stays 7.5), on the
    // same four-place grid as the worked hours.
    const double expected = vb::Round(*daily, 4);
    // classifyDay takes the tolerance before the allowance, the reverse of this function's own
    // order; both are doubles, so a swap would compile unnoticed.
    return classifyDay(worked, expected, tolerance, allowance);
}

void nameContractWithoutDailyHours(const db::Connection &connection, const QString &UserID,
                                   const ContractPeriod *period, const QVariant &WeeklyHours,
                                   const QVariant &WeeklyShifts)
{
    if (ContractPeriod::dailyHours(WeeklyHours, WeeklyShifts))
        return;
    const auto date = [](qint64 day) {
        return DateFunctions::dateOfDay(day).toString(QStringLiteral("dd/MM/yyyy"));
    };
    // A null period means that the values came from the tracker record.
    const QString which =
        period ? QStringLiteral("a contract from %1 to %2").arg(date(period->start),
                                                                 date(period->end))
               : QStringLiteral("a tracker record, which judges the days no contract covers,");
    // Every cell of every grid and every row of every sheet reads the
    // contract: the log names each once a run, not once a reading.
    static QMutex mutex;
    // Shared by the whole process and touched only under the mutex.
    static QSet<QString> named;
    {
        const QMutexLocker lock(&mutex);
        // The user's case is folded, so "AB1" and "ab1" are named once. The dates are in the key
        // but not the hours: a period with new dates is named again, one with other unusable hours
        // is not.
        const QString key = connection.connectionString() + QLatin1Char('|')
                            + UserID.toCaseFolded() + QLatin1Char('|') + which;
        if (named.contains(key))
            return;
        // Entered before the log is written, so two threads cannot both name the contract; the
        // lock ends here and the write holds nobody up.
        named.insert(key);
    }
    writeProgramLog(QStringLiteral("DayState: staff member %1 has %2 without weekly shifts or "
                                   "hours (%3): its days are judged without expected hours, "
                                   "attended when both swipes are there.")
                        .arg(UserID, which,
                             ContractPeriod::hoursOverShiftsText(WeeklyHours, WeeklyShifts)));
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
        // An unknown state gets 0, which as a colour is black.
        return 0;
    }
    return vb::CLng(QVariant(vb::Val(setting)));
}

} // namespace qelm::modGeneral
