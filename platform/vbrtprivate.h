#pragma once

// Shared between the runtime's conversions and its Format; not for callers.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace qelm::vb::detail {

// What a QVariant stands for in the original's terms.
enum class Kind { Empty, Null, Boolean, Number, Text, Date, Other };
Kind kindOf(const QVariant &value);
QString textOf(const QVariant &value);

enum class NumberText { Ok, NotNumber, Overflow };
// A whole text as a number, the way the original's coercions read it.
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

} // namespace qelm::vb::detail
