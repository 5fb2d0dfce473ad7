#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

// A swipe slot's day number and time text as the tracker reads them back:
// "dd/MM/yyyy hh:mm:ss". The helpers give what the shared date helpers give
// for that text, but count the usual whole day numbers and "hh:mm:ss" times
// without writing and reading the text, since the grid and the rebuilds do
// it for every roster row.
struct SwipeMoment
{
    QVariant day;
    QVariant time;

    // "dd/MM/yyyy hh:mm:ss"; raises for a day that is no date.
    QString text() const;
    // The whole day number, rounded as the date converter rounds it.
    qint32 dayNumber() const;
    // GetMinutesBetween(from.text(), to.text()): minute boundaries crossed,
    // as time that passed on the site's clocks (SiteZone).
    static qint32 minutesBetween(const SwipeMoment &from, const SwipeMoment &to);
    // Orders moments by day and time of day, to the second: the order the
    // swipes were made in, whatever slot holds them. Raises for a day or a
    // time that cannot be read.
    qint64 orderKey() const;
    // The time as "hh:mm" the way Format(time, "hh:mm") gives it.
    static QString hourMinute(const QVariant &time);

    // The day when it is a whole number of a date the converter handles.
    static std::optional<qint64> wholeDay(const QVariant &day);
    // Minutes since midnight of an exact "hh:mm:ss" time.
    static std::optional<int> minuteOfDay(const QVariant &time);
    // Seconds since midnight of an exact "hh:mm:ss" time.
    static std::optional<int> secondOfDay(const QVariant &time);
};

} // namespace qelm
