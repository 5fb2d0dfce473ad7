#pragma once

#include "attendanceday.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace qelm {

// One day of a time sheet.
struct TimeSheetInfo
{
    QString EntryDate;   // dd/MM/yyyy
    QString TimeIn;      // hh:mm
    QString TimeOut;     // hh:mm, or "-------"
    QString HoursWorked; // "8 Hours 30 Mins", or "Swipe Error"
};

struct TimeSheetRows
{
    QList<TimeSheetInfo> rows;
    QStringList hours; // each row's hours as a number text
    int dayCount = 0;
    QList<int> days; // each row's day number
    // Each row's day as counted from its swipes: what colours its line (a
    // day whose swipe pairs with nothing as a swipe error).
    QList<AttendanceDay> counted;
    // Whether an absence covers each row's day (AbsencePeriod): such a day
    // is drawn in the absence's colour beside its hours, as the grids do
    // (AttendanceDay::stateBesideAbsence).
    QList<bool> absent;
    // The rows' hours together as they are printed: the sum of each row's
    // printed minutes (printedMinutes), so the total is what the rows add
    // up to.
    qint64 workedMinutes = 0;
};

struct AttendanceFigures
{
    // The daily hours of the contract covering the range's last day (else
    // of the last one reaching into the range); -1 without one.
    double hoursPerDay = -1;
    QString expected;
    QString worked;
    QString difference;
};

struct HolidayFigures
{
    QString caption; // (April 2006 to March 2007)
    QString allowance;
    QString used;
    QString remaining;
};

// The figures of one staff member's time sheet, read on the shared
// connection. Nothing is trapped: a failing query reaches the caller.
class TimeSheetFigures
{
public:
    static constexpr const char *NoData = "No Attendance Data Available";

    // Company name, full name, department name; "" where not found.
    static QStringList GetTimeSheetHeader(const QString &UserID);
    static TimeSheetRows GetTimeSheetRows(const QString &UserID, int StartDay, int EndDay);
    // "7 Hours 15 Mins", "8 Hours"; empty for a whole value of 0 or less.
    static QString GetHoursText(double Value);
    // Worked is the sum of HoursList as printed. Days are the rows' day
    // numbers: each is expected to hold the daily hours (weekly hours over
    // weekly shifts) of the contract covering it, printed as a row's hours
    // are, so a month with a contract change expects each contract's hours
    // on its own days, and a day worked to its contract differs by nothing
    // at any DecimalPlaces. The difference is expected less worked, both as
    // printed.
    static AttendanceFigures GetAttendanceFigures(const QString &UserID, int StartDay, int EndDay,
                                                  const QStringList &HoursList,
                                                  const QList<int> &Days);
    static AttendanceFigures GetAttendanceFigures(const QString &UserID, int StartDay, int EndDay,
                                                  qint64 WorkedMinutes, const QList<int> &Days);
    // The holiday year is the one that holds EndDay; its allowance and the
    // hours used are the year's as tblHolidayStats counts them
    // (HolidayAllowance): the working days the holidays take in the year,
    // booked days after EndDay too, so a sheet ending today leaves what the
    // table leaves. Hours and the days they make at HoursPerDay are printed
    // to two places, from the exact hours used.
    static HolidayFigures GetHolidayFigures(const QString &UserID, int EndDay, double HoursPerDay);

    // A number as the runtime writes it: up to 15 significant digits, no
    // trailing zeros, no exponent.
    static QString numberText(double value);
    // The sheet's one rounding rule: the minutes a figure of these hours is
    // printed as, rounded to the DecimalPlaces setting (halves to even),
    // then whole hours and the minutes of the fraction: 438 for 7.3 ("7
    // Hours 18 Mins"), 420 for 6 h 40 at 0 places ("7 Hours").
    static qint64 printedMinutes(double hours, int places);
    // The DecimalPlaces setting as a whole number.
    static int decimalPlaces();
    // Printed minutes as the sheet writes them: "8 Hours", "7 Hours 18 Mins";
    // empty for none or fewer.
    static QString minutesText(qint64 minutes);
};

} // namespace qelm

Q_DECLARE_METATYPE(qelm::TimeSheetInfo)
