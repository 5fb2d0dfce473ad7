#pragma once

// Shared between the runtime's conversions and its Format; not for callers.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace qelm::vb::detail {

// Raises the runtime's error of that number with the source "vbrt::<function>".
[[noreturn]] void raise(int number, const char *function);

// What a QVariant stands for in the runtime's terms.
enum class Kind { Empty, Null, Boolean, Number, Text, Date, Other };
Kind kindOf(const QVariant &value);
QString textOf(const QVariant &value);

enum class NumberText { Ok, NotNumber, Overflow };
// A whole text as a number, the way the runtime's coercions read it.
NumberText parseNumberText(const QString &text, double *result);

// Up to 15 significant digits, exponent form from 1E+15 and below 1E-04.
QString numberText(double value);

// A date and time kept apart, so no time zone can shift a stored value.
struct DateValue
{
    QDate date;
    QTime time;
};
QDate serialBase();
DateValue dateValueOf(const QVariant &value); // value is a Date kind
bool dateValueFromSerial(double serial, DateValue *result);
double serialOf(const DateValue &value);
// "dd/MM/yyyy HH:mm:ss", without the part that is zero.
QString generalDate(const DateValue &value);
// Text in one of the fixed layouts ("yyyy-MM-dd HH:mm:ss", "d/M/yyyy H:mm",
// a time alone, ...); false for anything else.
bool dateOfText(const QString &text, DateValue *result);
// A date, a serial number or date text; false for what is none of them.
bool dateOf(const QVariant &value, DateValue *result);

// The date functions on dates kept apart from any time zone (vbdate.cpp).
// Dates are local date and time values with no time zone; arithmetic never
// crosses a daylight-saving shift. Intervals are DateAdd's texts, in any
// case: "yyyy" year, "q" quarter, "m" month, "y" day of year, "d" day, "w"
// weekday, "ww" week, "h" hour, "n" minute, "s" second; any other raises
// error 5. A first day of the week is 1 (Sunday, also for 0) to 7 (Saturday).
// Results outside the years 100 to 9999 raise error 5.

// A date, a serial number or text in a fixed layout ("yyyy-MM-dd HH:mm:ss",
// "d/M/yyyy H:mm:ss", a time alone on day zero, ...). Null raises error 94,
// anything else error 13.
DateValue cdate(const QVariant &value);
// Years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999; months and days
// outside their range roll over (DateSerial(2024, 2, 30) is 1 March 2024).
DateValue dateSerial(int year, int month, int day);
// The number is rounded to a whole number first, halves to even.
DateValue dateAdd(const QString &interval, double number, const DateValue &date);
// Counts the boundaries crossed from date1 to date2 (negative when date2 is
// earlier): DateDiff("m", 31 January, 1 February) is 1, and seconds do not
// count towards minutes. "w" counts whole weeks, "ww" the first days of the
// week passed.
qint64 dateDiff(const QString &interval, const DateValue &date1, const DateValue &date2,
                int firstDayOfWeek);
// firstWeekOfYear: 1 the week of 1 January, 2 the first week with four days
// in the year, 3 the first whole week (0 counts as 1).
int datePart(const QString &interval, const DateValue &date, int firstDayOfWeek,
             int firstWeekOfYear);
// 1 for the first day of the week.
int weekday(const DateValue &date, int firstDayOfWeek);

} // namespace qelm::vb::detail
