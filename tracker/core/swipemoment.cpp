#include "swipemoment.h"

#include "datehelpers.h"
#include "sitezone.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vbrt.h"

namespace qelm {

std::optional<qint64> SwipeMoment::wholeDay(const QVariant &day)
{
    switch (day.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // The days of the years 100 to 9999, counted once.
        static const qint64 first = DateFunctions::dayZero().daysTo(QDate(100, 1, 1));
        static const qint64 last = DateFunctions::dayZero().daysTo(QDate(9999, 12, 31));
        const qint64 n = day.toLongLong();
        if (n >= first && n <= last)
            return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> SwipeMoment::minuteOfDay(const QVariant &time)
{
    const std::optional<int> second = secondOfDay(time);
    if (!second)
        return std::nullopt;
    return *second / 60;
}

std::optional<int> SwipeMoment::secondOfDay(const QVariant &time)
{
    if (time.typeId() != QMetaType::QString)
        return std::nullopt;
    // "hh:mm:ss" read by hand: this runs for every swipe of a grid or a
    // rebuild, where a general time parser costs more than the rest.
    const QString text = time.toString();
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return std::nullopt;
    const auto pair = [&text](int at) -> int {
        const QChar a = text.at(at);
        const QChar b = text.at(at + 1);
        if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0')
            || b > QLatin1Char('9'))
            return -1;
        return (a.unicode() - '0') * 10 + (b.unicode() - '0');
    };
    const int h = pair(0);
    const int m = pair(3);
    const int s = pair(6);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    return (h * 60 + m) * 60 + s;
}

QString SwipeMoment::text() const
{
    const QDate date = DateFunctions().DayNumberToDate(vb::CDbl(day));
    return date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + time.toString();
}

qint32 SwipeMoment::dayNumber() const
{
    if (const std::optional<qint64> whole = wholeDay(day))
        return qint32(*whole);
    DateFunctions dates;
    return qint32(dates.DateToDayNumber(dates.DayNumberToDate(vb::CDbl(day))));
}

qint32 SwipeMoment::minutesBetween(const SwipeMoment &from, const SwipeMoment &to)
{
    const std::optional<qint64> d1 = wholeDay(from.day);
    const std::optional<qint64> d2 = wholeDay(to.day);
    const std::optional<int> m1 = minuteOfDay(from.time);
    const std::optional<int> m2 = minuteOfDay(to.time);
    if (d1 && d2 && m1 && m2)
        return qint32(SiteZone::minutesPassed(*d1, *m1, *d2, *m2));
    return modGeneral::GetMinutesBetween(from.text(), to.text());
}

qint64 SwipeMoment::orderKey() const
{
    std::optional<int> second = secondOfDay(time);
    if (!second) {
        // Another form of time ("8:05"): read as the date helpers read it.
        const QTime read =
            modGeneral::readDateTime(time.toString(), "SwipeMoment::orderKey").time();
        second = read.msecsSinceStartOfDay() / 1000;
    }
    return qint64(dayNumber()) * 86400 + *second;
}

QString SwipeMoment::hourMinute(const QVariant &time)
{
    if (minuteOfDay(time))
        return time.toString().left(5);
    return vb::Format(time, QStringLiteral("hh:mm"));
}

} // namespace qelm
