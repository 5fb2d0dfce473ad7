/*
 * Turns a roster slot's day and time variants into numbers for counting and sorting. wholeDay and
 * secondOfDay are strict readers that answer nothing for a form they don't know. dayNumber,
 * minutesBetween, orderKey and hourMinute try them first and otherwise go through the slower date
 * helpers, so a change to one path must keep the other's results.
 */
#include "swipemoment.h"

#include "datehelpers.h"
#include "sitezone.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vbrt.h"

namespace qelm {

std::optional<qint64> SwipeMoment::wholeDay(const QVariant &day)
{
    // Goes by the stored type, not the value: a day held as a double or as text answers nothing
    // even when it is whole.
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
    const QString &text = *static_cast<const QString *>(time.constData());
    // Must come before the reads by index below, which reach as far as c[7].
    if (text.size() != 8)
        return std::nullopt;
    const char16_t *c = reinterpret_cast<const char16_t *>(text.utf16());
    if (c[2] != u':' || c[5] != u':')
        return std::nullopt;
    int parts[3] = {};
    for (int p = 0; p < 3; ++p) {
        const char16_t a = c[3 * p];
        const char16_t b = c[3 * p + 1];
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
            return std::nullopt;
        parts[p] = (a - u'0') * 10 + (b - u'0');
    }
    // "24:00:00" is refused here, so a result stays within 0 to 86399.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return (parts[0] * 60 + parts[1]) * 60 + parts[2];
}

QString SwipeMoment::text() const
{
    const QDate date = DateFunctions().DayNumberToDate(vb::CDbl(day));
    return date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + time.toString();
}

qint32 SwipeMoment::dayNumber() const
{
    // The range wholeDay accepts fits 32 bits, so the cast loses nothing.
    if (const std::optional<qint64> whole = wholeDay(day))
        return qint32(*whole);
    DateFunctions dates;
    return qint32(dates.DateToDayNumber(dates.DayNumberToDate(vb::CDbl(day))));
}

qint32 SwipeMoment::minutesBetween(const SwipeMoment &from, const SwipeMoment &to)
{
    const std::optional<qint64> d1 = wholeDay(from.day);
    const std::optional<qint64> d2 = wholeDay(to.day);
    // Seconds are dropped before subtracting: 08:00:59 to 08:01:00 counts as one minute.
    const std::optional<int> m1 = minuteOfDay(from.time);
    const std::optional<int> m2 = minuteOfDay(to.time);
    // One unreadable part sends both moments through their text, so a pair is never counted half
    // one way and half the other.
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
    // A day's 86400 exceeds the last second, 86399, so days cannot overlap. The product needs 64
    // bits: day 45000 already gives 3888000000.
    return qint64(dayNumber()) * 86400 + *second;
}

QString SwipeMoment::hourMinute(const QVariant &time)
{
    // Only checks the form; the text is then cut, "08:05:30" to "08:05".
    if (minuteOfDay(time))
        return time.toString().left(5);
    return vb::Format(time, QStringLiteral("hh:mm"));
}

} // namespace qelm
