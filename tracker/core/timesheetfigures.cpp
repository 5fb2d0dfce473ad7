#include "timesheetfigures.h"

#include "platform/toolbox/datefunctions.h"

#include "absenceperiod.h"
#include "attendanceday.h"
#include "contractperiods.h"
#include "rosterrow.h"
#include "shareddatabase.h"
#include "tracker/core/clsdata.h"
#include "datehelpers.h"
#include "holidayallowance.h"
#include "recordlookups.h"
#include "rtvpreferences.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/core/hourstext.h"

#include <QDate>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

QDate dateOfDay(qint64 day)
{
    return DateFunctions::dayZero().addDays(day);
}

RtvConnection &shared()
{
    return *clsData::shared().RtvDataConnection();
}

QString hhmm(const QString &stored)
{
    return stored.left(5);
}

} // namespace

QString TimeSheetFigures::numberText(double value)
{
    return HoursText::number(value);
}

QStringList TimeSheetFigures::GetTimeSheetHeader(const QString &UserID)
{
    const QString companyId = modGeneral::GetCompanyIDFromUserID(UserID);
    QString company;
    QSqlQuery q = shared().query(
        QStringLiteral("SELECT CompanyName FROM tblCompany WHERE CompanyID = ?"), {companyId});
    if (q.next())
        company = modGeneral::NullToEmpty(q.value(0));
    return {company, modGeneral::GetUserRealNameFromID(UserID),
            modGeneral::GetUserDepartment(UserID, 1)};
}

TimeSheetRows TimeSheetFigures::GetTimeSheetRows(const QString &UserID, int StartDay, int EndDay)
{
    TimeSheetRows out;
    // The days either side too, for the nights that cross the sheet's ends.
    db::Connection &c = sharedDatabase();
    const QList<RosterRow> records = RosterRow::select(
        c,
        QStringLiteral("WHERE UserID = ? AND (SwipeDate1 >= ? AND SwipeDate1 <= ?) "
                       "ORDER BY SwipeDate1, %1")
            .arg(RosterRow::rowRefColumn(c.backend())),
        {UserID, StartDay - 1, EndDay + 1});
    const int places = decimalPlaces();
    QList<AttendanceDay::Row> rows;
    rows.reserve(records.size());
    for (const RosterRow &record : records)
        rows.append({vb::CLng(record.swipeDate1), record.swipes});
    const QList<AttendanceDay> days = AttendanceDay::nightShifts(rows);
    QList<AbsencePeriod> absences;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT StartDate, EndDate, StartTime, EndTime "
                                             "FROM tblAbsences WHERE UserID = ? AND "
                                             "StartDate <= ? AND EndDate >= ? AND Deleted = 0"),
                              {UserID, EndDay, StartDay});
        while (q.next()) {
            if (const auto absence =
                    AbsencePeriod::read(q.value(0), q.value(1), q.value(2), q.value(3)))
                absences.append(*absence);
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AttendanceDay &day = days.at(i);
        // A row that only closed the night before is that night's, not a day.
        if (rows.at(i).day < StartDay || rows.at(i).day > EndDay || day.onlyClosesNightBefore())
            continue;
        ++out.dayCount;
        out.days << int(rows.at(i).day);
        TimeSheetInfo info;
        info.EntryDate = dateOfDay(rows.at(i).day).toString(QStringLiteral("dd/MM/yyyy"));
        info.TimeIn = day.first() ? hhmm(day.first()->time.toString()) : QString();
        info.TimeOut = day.last() ? hhmm(day.last()->time.toString()) : QString();
        // One swipe, or two in one minute; the same time a day later is a
        // whole day's shift and keeps its out.
        if (day.first() && info.TimeOut == info.TimeIn
            && day.first()->dayNumber() == day.last()->dayNumber())
            info.TimeOut = QStringLiteral("-------");
        // The day's shifts: a swipe that pairs with nothing adds no time.
        const double hours = vb::Round(day.workedMinutes() / 60.0, places);
        out.hours << numberText(hours);
        const qint64 printed = printedMinutes(hours, places);
        info.HoursWorked = minutesText(printed);
        if (info.HoursWorked.isEmpty())
            info.HoursWorked = QStringLiteral("Swipe Error");
        else
            out.workedMinutes += printed;
        out.rows << info;
        out.counted << day;
        const qint64 dayNumber = rows.at(i).day;
        out.absent << std::any_of(absences.cbegin(), absences.cend(),
                                  [dayNumber](const AbsencePeriod &a) { return a.covers(dayNumber); });
    }
    return out;
}

int TimeSheetFigures::decimalPlaces()
{
    return vb::CInt(QVariant(RtvPreferences::DecimalPlaces().trimmed()));
}

qint64 TimeSheetFigures::printedMinutes(double hours, int places)
{
    // As GetHoursText writes the rounded figure: whole hours, then the
    // fraction's minutes, read from its decimal digits.
    const double rounded = vb::Round(hours, places);
    qint64 whole = 0;
    int minutes = 0;
    if (!HoursText::split(rounded, whole, minutes))
        return qint64(rounded) * 60;
    return whole * 60 + (rounded < 0 ? -minutes : minutes);
}

QString TimeSheetFigures::minutesText(qint64 minutes)
{
    if (minutes <= 0)
        return QString();
    const QString hours = QString::number(minutes / 60) + QStringLiteral(" Hours");
    return minutes % 60 == 0 ? hours
                             : hours + QLatin1Char(' ') + QString::number(minutes % 60)
                                   + QStringLiteral(" Mins");
}

QString TimeSheetFigures::GetHoursText(double Value)
{
    // A whole number of hours is written without its minutes, and only when
    // there are some.
    if (numberText(Value).contains(QLatin1Char('.')))
        return HoursText::hoursAndMins(Value);
    if (Value > 0)
        return numberText(Value) + QStringLiteral(" Hours");
    return QString();
}

AttendanceFigures TimeSheetFigures::GetAttendanceFigures(const QString &UserID, int StartDay,
                                                         int EndDay, const QStringList &HoursList,
                                                         const QList<int> &Days)
{
    const int places = decimalPlaces();
    qint64 worked = 0;
    for (const QString &h : HoursList)
        worked += std::max<qint64>(printedMinutes(vb::Val(h), places), 0);
    return GetAttendanceFigures(UserID, StartDay, EndDay, worked, Days);
}

AttendanceFigures TimeSheetFigures::GetAttendanceFigures(const QString &UserID, int StartDay,
                                                         int EndDay, qint64 WorkedMinutes,
                                                         const QList<int> &Days)
{
    AttendanceFigures f;
    const ContractPeriods contracts =
        ContractPeriods::ofMember(sharedDatabase(), UserID, StartDay, EndDay);
    const ContractPeriod *last = contracts.on(EndDay);
    if (!last && !contracts.isEmpty())
        last = &contracts.periods().last();
    // A contract without shifts or hours gives no daily figure.
    if (const std::optional<double> daily =
            last ? ContractPeriod::dailyHours(last->weeklyHours, last->weeklyShifts)
                 : std::nullopt)
        f.hoursPerDay = *daily;
    // Each row's day expects the daily hours of the contract covering it,
    // printed as the row's hours are, so expected and worked add up the same
    // figures by the same rule.
    const int places = decimalPlaces();
    bool haveExpected = false;
    qint64 expected = 0;
    for (const int day : Days) {
        const ContractPeriod *contract = contracts.on(day);
        // A day whose contract gives no daily hours expects none.
        if (const std::optional<double> daily =
                contract ? ContractPeriod::dailyHours(contract->weeklyHours, contract->weeklyShifts)
                         : std::nullopt) {
            expected += printedMinutes(*daily, places);
            haveExpected = true;
        }
    }
    // Both figures as printed: no rounding is left to make a difference.
    const qint64 difference = (haveExpected ? expected : 0) - WorkedMinutes;
    const auto figure = [](bool present, qint64 minutes) {
        const QString text = present ? minutesText(minutes) : QString();
        return text.isEmpty() ? QString::fromLatin1(NoData) : text;
    };
    f.expected = QStringLiteral("Hours Expected : ") + figure(haveExpected, expected);
    f.worked = QStringLiteral("Hours Worked : ") + figure(true, WorkedMinutes);
    // Hours worked over what was expected keep their sign, whole or not;
    // with nothing expected on any day there is nothing to differ from.
    f.difference = QStringLiteral("Hours Difference : ")
                   + (haveExpected && difference < 0 ? QStringLiteral("-") + minutesText(-difference)
                                                     : figure(haveExpected, difference));
    return f;
}

HolidayFigures TimeSheetFigures::GetHolidayFigures(const QString &UserID, int EndDay,
                                                   double HoursPerDay)
{
    HolidayFigures f;
    QString start = RtvPreferences::HolidayStart();
    start.replace(QLatin1Char('\\'), QLatin1Char('/'));
    RtvPreferences::setHolidayStart(start);

    // The holiday year that holds the sheet's last day.
    const HolidayAllowance::Year year = HolidayAllowance::yearHolding(
        start, EndDay, QStringLiteral("TimeSheet::GetHolidayFigures"));
    const QLocale english(QLocale::English);
    const QDate lastMonth = QDate(year.startYear, year.startMonth, 1).addMonths(11);
    f.caption = QStringLiteral("(%1 %2 to %3 %4)")
                    .arg(english.monthName(year.startMonth, QLocale::LongFormat))
                    .arg(year.startYear)
                    .arg(english.monthName(lastMonth.month(), QLocale::LongFormat))
                    .arg(lastMonth.year());

    // The year's figures as tblHolidayStats counts them; none without a
    // contract in the year.
    const HolidayAllowance::Figures figures =
        HolidayAllowance::ofMember(sharedDatabase(), UserID, year)
            .value_or(HolidayAllowance::Figures());
    const double allowance = double(figures.allowance);
    const double used = figures.usedHours;

    // Without a weekly shift there is no day length to count days by.
    const auto line = [HoursPerDay](const QString &label, double hours, bool present) {
        if (!present)
            return label + QString::fromLatin1(NoData);
        QString text = label + HolidayAllowance::hoursText(hours) + QStringLiteral(" Hours");
        if (HoursPerDay > 0)
            text += QStringLiteral(" (") + HolidayAllowance::daysText(hours, HoursPerDay)
                    + QStringLiteral(" Days)");
        return text;
    };
    f.allowance = line(QStringLiteral("Holiday Allowance : "), allowance, allowance != 0);
    f.used = line(QStringLiteral("Holiday Used : "), used, used != 0);
    f.remaining = line(QStringLiteral("Holiday Remaining : "), figures.remainingHours(),
                       allowance != 0 || used != 0);
    return f;
}

} // namespace qelm
