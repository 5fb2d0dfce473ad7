#include "weeklyhoursvalue.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace qelm {

namespace {

// The column's range: decimal(12,2) holds ten digits before the point.
constexpr double Limit = 1e10;

} // namespace

qint64 WeeklyHoursValue::hundredths(const QVariant &weeklyHours)
{
    const double hours = vb::CDbl(weeklyHours);
    if (!std::isfinite(hours) || std::abs(hours) >= Limit)
        throw VbError(vberr::Overflow, QStringLiteral("WeeklyHoursValue::hundredths"),
                      QStringLiteral("Overflow"));
    // A value of two places at most, as the columns hold them, is a whole
    // number of hundredths but for the double's own error: the common case,
    // read without text, since every day a view judges reads it.
    const double scaled = hours * 100;
    const double nearest = std::nearbyint(scaled);
    if (std::abs(scaled - nearest) < 1e-6)
        return qint64(nearest);
    // Rounded on the decimal digits the value shows, as the server rounds
    // the text it is given, so 1.005 is 1.01 although its double lies below.
    const QString text = QString::number(std::abs(hours), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString fraction = (point < 0 ? QString() : text.mid(point + 1)) + QStringLiteral("000");
    qint64 result =
        (point < 0 ? text : text.left(point)).toLongLong() * 100 + fraction.left(Places).toInt();
    if (fraction.at(Places) >= QLatin1Char('5'))
        ++result;
    return hours < 0 ? -result : result;
}

double WeeklyHoursValue::hours(const QVariant &weeklyHours)
{
    return double(hundredths(weeklyHours)) / 100;
}

QVariant WeeklyHoursValue::read(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return stored;
    try {
        return hours(stored);
    } catch (const VbError &) {
        return stored;
    }
}

} // namespace qelm
