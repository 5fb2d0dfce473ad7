/*
 * Converts dates to and from day counts, packs a date and time into one decimal number and finds
 * the start of a week. Both directions of the day count use dayZero(), so a whole day number
 * survives the round trip. Input that cannot be converted raises a VbError naming the method, so
 * no return value stands for failure.
 */
#include "datefunctions.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <cmath>

namespace qelm {

namespace {

QString source(const char *member)
{
    return QStringLiteral("DateFunctions::") + QLatin1String(member);
}

} // namespace

DateFunctions::DateFunctions(QObject *parent) : QObject(parent) {}

double DateFunctions::DateToDayNumber(const QDate &value) const
{
    if (!value.isValid())
        throw VbError(vberr::TypeMismatch, source("DateToDayNumber"),
                      QStringLiteral("Type mismatch: not a valid date"));
    // 1980-01-31 gives 30 and 1979-12-31 gives -1.
    return double(dayZero().daysTo(value));
}

QDate DateFunctions::DayNumberToDate(double dayNumber) const
{
    // The runtime's date range, 1 January 100 to 31 December 9999.
    static const double lowest = double(dayZero().daysTo(QDate(100, 1, 1)));
    static const double highest = double(dayZero().daysTo(QDate(9999, 12, 31)));
    const double whole = std::nearbyint(dayNumber);
    // Rounding comes before the range check. The isfinite test is needed because NaN would pass
    // both comparisons and then reach the integer cast.
    if (!std::isfinite(whole) || whole < lowest || whole > highest)
        throw VbError(
            vberr::Overflow, source("DayNumberToDate"),
            QStringLiteral("Overflow: day number %1 is outside the date range").arg(dayNumber));
    return dayZero().addDays(qint64(whole));
}

QDate DateFunctions::DayNumberToDate(double dayNumber, QVariant &result) const
{
    // If this throws, result keeps its previous value.
    const QDate date = DayNumberToDate(dayNumber);
    result = date;
    return date;
}

qlonglong DateFunctions::DateToDateTimeNumber(const QDateTime &value) const
{
    if (!value.isValid())
        throw VbError(vberr::TypeMismatch, source("DateToDateTimeNumber"),
                      QStringLiteral("Type mismatch: not a valid date"));
    const QDate d = value.date();
    const QTime t = value.time();
    // Each factor of 100 makes room for two digits: 2024-03-05 14:07:09 becomes 20240305 * 1000000
    // + 140709 = 20240305140709. Milliseconds are dropped.
    return ((qlonglong(d.year()) * 100 + d.month()) * 100 + d.day()) * 1000000LL
           + (t.hour() * 100 + t.minute()) * 100 + t.second();
}

QDate DateFunctions::WeekStart(const QDate &value) const
{
    if (!value.isValid())
        throw VbError(vberr::TypeMismatch, source("WeekStart"),
                      QStringLiteral("Type mismatch: not a valid date"));
    // dayOfWeek() runs from 1 to 7, so a Monday moves by 0 days, a Wednesday by -2 and a Sunday by
    // -6.
    return value.addDays(1 - value.dayOfWeek());
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.DateFunctions", qelm::DateFunctions)
