/*
 * Works out day numbers, minutes and display text from the loosely typed day and time of a swipe.
 * Values in the usual stored form take a short path through wholeDay() and minuteOfDay(); anything
 * else goes through the VB-style conversions.
 */
#include "swipemoment.h"

#include "datehelpers.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/vbrt.h"

#include <QTime>

namespace qelm {

std::optional<qint64> SwipeMoment::wholeDay(const QVariant &day)
{
    switch (day.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qint64 n = day.toLongLong();
        const QDate date = DateFunctions::dayZero().addDays(n);
        // The year range also keeps the number small enough for the qint32 cast in dayNumber().
        if (date.isValid() && date.year() >= 100 && date.year() <= 9999)
            return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> SwipeMoment::minuteOfDay(const QVariant &time)
{
    if (time.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = time.toString();
    // Only the full "HH:mm:ss" form passes; "8:00:00" has seven characters and is left to the
    // slower path.
    if (text.size() != 8)
        return std::nullopt;
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    return t.hour() * 60 + t.minute();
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
    // From 22:00 to 06:00 the next day is 1440 + 360 - 1320 = 480 minutes. Seconds are dropped
    // beforehand, so 08:00:59 to 08:01:00 counts as one minute.
    if (d1 && d2 && m1 && m2)
        return qint32((*d2 - *d1) * 1440 + *m2 - *m1);
    return modGeneral::GetMinutesBetween(from.text(), to.text());
}

QString SwipeMoment::hourMinute(const QVariant &time)
{
    if (minuteOfDay(time))
        return time.toString().left(5);
    return vb::Format(time, QStringLiteral("hh:mm"));
}

} // namespace qelm
