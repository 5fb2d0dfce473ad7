// The date functions of the runtime: conversion, DateSerial, DateAdd,
// DateDiff, DatePart and Weekday.

#include "vbrt.h"
#include "vbrtprivate.h"

#include <cmath>

namespace qelm::vb {

namespace {

using detail::raise;

// DayOfYear, Day and Weekday are all plain days to dateAdd(), but datePart() gives a different
// number for each, and dateDiff() counts whole weeks for Weekday.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalOf(const QString &text, const char *function)
{
    // Blanks around the text and its case do not matter. "m" is the month and "n" the minute, and
    // an unknown text raises InvalidProcedureCall under the calling function's name.
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("yyyy"))
        return Interval::Year;
    if (s == QLatin1String("q"))
        return Interval::Quarter;
    if (s == QLatin1String("m"))
        return Interval::Month;
    if (s == QLatin1String("y"))
        return Interval::DayOfYear;
    if (s == QLatin1String("d"))
        return Interval::Day;
    if (s == QLatin1String("w"))
        return Interval::Weekday;
    if (s == QLatin1String("ww"))
        return Interval::Week;
    if (s == QLatin1String("h"))
        return Interval::Hour;
    if (s == QLatin1String("n"))
        return Interval::Minute;
    if (s == QLatin1String("s"))
        return Interval::Second;
    raise(vberr::InvalidProcedureCall, function);
}

int firstDay(int firstDayOfWeek, const char *function)
{
    // Days are numbered from Sunday as 1 to Saturday as 7, and 0 is taken as Sunday.
    if (firstDayOfWeek == 0)
        return 1;
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        raise(vberr::InvalidProcedureCall, function);
    return firstDayOfWeek;
}

bool inRange(const QDate &date)
{
    // The years 100 to 9999 are the only ones the functions give back; checked() raises for
    // anything outside them.
    return date.isValid() && date >= QDate(100, 1, 1) && date <= QDate(9999, 12, 31);
}

detail::DateValue checked(const detail::DateValue &value, const char *function)
{
    if (!inRange(value.date))
        raise(vberr::InvalidProcedureCall, function);
    return value;
}

int seconds(const QTime &time)
{
    // Milliseconds are dropped, and a missing time counts as midnight.
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
}

qint64 totalSeconds(const detail::DateValue &v)
{
    return v.date.toJulianDay() * 86400 + seconds(v.time);
}

detail::DateValue fromTotalSeconds(qint64 total)
{
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    // The remainder of a negative total is negative in C++. A total of -1 gives 0 days and -1
    // seconds, which becomes day -1 at 86399 seconds, or 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return {QDate::fromJulianDay(days), QTime(0, 0).addSecs(int(rest))};
}

int sundayBased(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7; this makes Sunday 1, Monday 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}

int weekdayOf(const QDate &date, int first)
{
    // The position of the day in a week that begins on first, from 1 to 7. With Monday (2) as
    // first, a Sunday gives (1 - 2 + 7) % 7 + 1 = 7. The added 7 keeps the remainder from going
    // negative.
    return (sundayBased(date) - first + 7) % 7 + 1;
}

QDate weekStart(const QDate &date, int first)
{
    return date.addDays(1 - weekdayOf(date, first));
}

QDate firstWeekStart(int year, int first, int firstWeekOfYear)
{
    const QDate jan1(year, 1, 1);
    const QDate start = weekStart(jan1, first);
    // How many days of the week holding 1 January lie in the new year. 1 January 2027 is a Friday,
    // so with Sunday first it is 8 - 6 = 2. Rule 2 asks for at least four days and rule 3 for all
    // seven, so both move week 1 on to 3 January; rule 1 keeps the week that began on 27 December.
    const int daysInYear = 8 - weekdayOf(jan1, first);
    if ((firstWeekOfYear == 2 && daysInYear < 4) || (firstWeekOfYear == 3 && daysInYear < 7))
        return start.addDays(7);
    return start;
}

} // namespace

namespace detail {

DateValue cdate(const QVariant &value)
{
    const Kind kind = kindOf(value);
    if (kind == Kind::Null)
        raise(vberr::InvalidUseOfNull, "CDate");
    DateValue v;
    if (kind == Kind::Empty)
        return {serialBase(), QTime(0, 0)};
    // A value that is no date raises TypeMismatch, while a real date outside the allowed years
    // raises InvalidProcedureCall in checked() below.
    if (!dateOf(value, &v) || !v.date.isValid())
        raise(vberr::TypeMismatch, "CDate");
    if (!v.time.isValid())
        v.time = QTime(0, 0);
    return checked(v, "CDate");
}

DateValue dateSerial(int year, int month, int day)
{
    // Two-digit years are placed in a century: 29 becomes 2029 and 30 becomes 1930.
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    // Months counted from January of year 0, so that any month rolls over.
    const qint64 months = qint64(year) * 12 + (month - 1);
    // Division rounds down for negative counts too, so that m stays within 1 to 12. Month 0 of
    // 2027 is count 24323, which gives year 2026 and month 12.
    const qint64 y = months >= 0 ? months / 12 : (months - 11) / 12;
    const int m = int(months - y * 12) + 1;
    // The year is tested before the days are added, so a month out of range is refused even if the
    // day count would bring the date back.
    if (y < 100 || y > 9999)
        raise(vberr::InvalidProcedureCall, "DateSerial");
    // The days are counted from the first of the month, so any day number rolls over: day 0 of
    // March 2027 is 28 February 2027.
    return checked({QDate(int(y), m, 1).addDays(qint64(day) - 1), QTime(0, 0)}, "DateSerial");
}

DateValue dateAdd(const QString &interval, double number, const DateValue &date)
{
    const Interval unit = intervalOf(interval, "DateAdd");
    // In the default rounding mode a half goes to the even neighbour: 2.5 adds 2 and 3.5 adds 4.
    const double whole = std::nearbyint(number);
    // Written as a negation so that a NaN, which fails every comparison, is refused too. The bound
    // also keeps the conversion to qint64 and the multiplications below from overflowing.
    if (!(std::fabs(whole) < 1e15))
        raise(vberr::InvalidProcedureCall, "DateAdd");
    const qint64 n = qint64(whole);
    DateValue v = checked(date, "DateAdd");
    if (!v.time.isValid())
        v.time = QTime(0, 0);
    switch (unit) {
    case Interval::Year:
    case Interval::Quarter:
    case Interval::Month: {
        const qint64 months = unit == Interval::Year      ? n * 12
                              : unit == Interval::Quarter ? n * 3
                                                          : n;
        // The limit spans more than the whole range of years, so it refuses no reachable date, and
        // it must come before the count is narrowed to int.
        if (std::llabs(months) > 12 * 10000)
            raise(vberr::InvalidProcedureCall, "DateAdd");
        // addMonths keeps the day, or takes the month's last day when it is shorter.
        v.date = v.date.addMonths(int(months));
        return checked(v, "DateAdd");
    }
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
    case Interval::Week: {
        const qint64 days = unit == Interval::Week ? n * 7 : n;
        if (std::llabs(days) > 366LL * 10000)
            raise(vberr::InvalidProcedureCall, "DateAdd");
        v.date = v.date.addDays(days);
        return checked(v, "DateAdd");
    }
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const qint64 scale = unit == Interval::Hour ? 3600 : unit == Interval::Minute ? 60 : 1;
        // The limit shrinks with the unit, so that n * scale stays within about 10000 years of
        // seconds whichever unit is used.
        if (std::llabs(n) > 86400LL * 366 * 10000 / scale)
            raise(vberr::InvalidProcedureCall, "DateAdd");
        // Going through one count of seconds carries over midnight: 23:30 plus one hour is 00:30
        // on the next day. Unlike the day and month units, this drops milliseconds.
        return checked(fromTotalSeconds(totalSeconds(v) + n * scale), "DateAdd");
    }
    }
    raise(vberr::InvalidProcedureCall, "DateAdd");
}

qint64 dateDiff(const QString &interval, const DateValue &date1, const DateValue &date2,
                int firstDayOfWeek)
{
    const Interval unit = intervalOf(interval, "DateDiff");
    const int first = firstDay(firstDayOfWeek, "DateDiff");
    const QDate &a = date1.date;
    const QDate &b = date2.date;
    // Apart from Weekday, the units count boundaries crossed and not full spans elapsed. From 31
    // December 2026 to 1 January 2027 is one year, one quarter, one month and one day; from 10:59
    // to 11:00 is one hour. The result is negative when the second date is the earlier one.
    switch (unit) {
    case Interval::Year:
        return b.year() - a.year();
    case Interval::Quarter:
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    case Interval::Month:
        return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    case Interval::DayOfYear:
    case Interval::Day:
        return a.daysTo(b);
    case Interval::Weekday:
        // Whole weeks; integer division truncates toward zero, as DateDiff
        // does.
        return a.daysTo(b) / 7;
    case Interval::Week:
        // Both dates are moved back to the start of their weeks, so the distance is a multiple of
        // 7. With Sunday first, a Saturday and the next day are one week apart.
        return weekStart(a, first).daysTo(weekStart(b, first)) / 7;
    case Interval::Hour:
        return (b.toJulianDay() * 24 + date2.time.hour())
               - (a.toJulianDay() * 24 + date1.time.hour());
    case Interval::Minute:
        return (b.toJulianDay() * 1440 + date2.time.hour() * 60 + date2.time.minute())
               - (a.toJulianDay() * 1440 + date1.time.hour() * 60 + date1.time.minute());
    case Interval::Second:
        return totalSeconds(date2) - totalSeconds(date1);
    }
    return 0;
}

int datePart(const QString &interval, const DateValue &date, int firstDayOfWeek,
             int firstWeekOfYear)
{
    const Interval unit = intervalOf(interval, "DatePart");
    const int first = firstDay(firstDayOfWeek, "DatePart");
    if (firstWeekOfYear < 0 || firstWeekOfYear > 3)
        raise(vberr::InvalidProcedureCall, "DatePart");
    const QDate &d = date.date;
    switch (unit) {
    case Interval::Year:
        return d.year();
    case Interval::Quarter:
        return (d.month() - 1) / 3 + 1;
    case Interval::Month:
        return d.month();
    case Interval::DayOfYear:
        return d.dayOfYear();
    case Interval::Day:
        return d.day();
    case Interval::Weekday:
        return weekdayOf(d, first);
    case Interval::Week: {
        // Rule 0 is treated as rule 1, where week 1 is the one that holds 1 January.
        const int rule = firstWeekOfYear == 0 ? 1 : firstWeekOfYear;
        QDate start = firstWeekStart(d.year(), first, rule);
        // A date before its own year's week 1 is counted in the weeks of the year before. With
        // Sunday first and rule 2, 1 January 2027 lies in the week of 27 December 2026, ahead of 3
        // January. Counted from 4 January 2026 that is 357 days, so 357 / 7 + 1 = week 52.
        if (weekStart(d, first) < start)
            start = firstWeekStart(d.year() - 1, first, rule);
        return int(start.daysTo(weekStart(d, first)) / 7) + 1;
    }
    case Interval::Hour:
        return date.time.hour();
    case Interval::Minute:
        return date.time.minute();
    case Interval::Second:
        return date.time.second();
    }
    return 0;
}

int weekday(const DateValue &date, int firstDayOfWeek)
{
    return weekdayOf(date.date, firstDay(firstDayOfWeek, "Weekday"));
}

} // namespace detail

} // namespace qelm::vb
