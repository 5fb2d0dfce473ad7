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
DateValue cdate(const QVariant &value);
DateValue dateSerial(int year, int month, int day);
DateValue dateAdd(const QString &interval, double number, const DateValue &date);
qint64 dateDiff(const QString &interval, const DateValue &date1, const DateValue &date2,
                int firstDayOfWeek);
int datePart(const QString &interval, const DateValue &date, int firstDayOfWeek,
             int firstWeekOfYear);
int weekday(const DateValue &date, int firstDayOfWeek);

} // namespace qelm::vb::detail
