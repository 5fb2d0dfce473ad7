#include "holidayhours.h"

#include "platform/toolbox/datefunctions.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace qelm {

namespace {

QTime timeOf(const QString &text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t.left(5), QStringLiteral("HH:mm"));
    return time;
}

} // namespace

int HolidayHours::workingDays(qint64 startDay, qint64 endDay, int weeklyShifts)
{
    if (endDay < startDay || weeklyShifts <= 0)
        return 0;
    const int lastWorkday = std::clamp(weeklyShifts, 5, 7); // 5 Friday, 6 Saturday, 7 Sunday
    const QDate zero = DateFunctions::dayZero();
    int total = 0;
    int inWeek = 0;
    for (qint64 day = startDay; day <= endDay; ++day) {
        const int weekday = zero.addDays(day).dayOfWeek();
        if (weekday == 1)
            inWeek = 0;
        if (weekday <= lastWorkday && inWeek < weeklyShifts) {
            ++inWeek;
            ++total;
        }
    }
    return total;
}

double HolidayHours::used(qint64 startDay, qint64 endDay, const QString &startTime,
                          const QString &endTime, double hoursPerDay, int weeklyShifts)
{
    const QTime from = timeOf(startTime);
    const QTime to = timeOf(endTime);
    if (startDay == endDay) {
        if (!from.isValid() || !to.isValid())
            return 0;
        return std::max(0, from.secsTo(to) / 60) / 60.0;
    }
    // A run of days that ends at the time it began (the absence editor's
    // 09:00 to 09:00) stops as its last day begins: that day is not taken.
    const bool lastDayTaken = !from.isValid() || !to.isValid() || to > from;
    return workingDays(startDay, lastDayTaken ? endDay : endDay - 1, weeklyShifts) * hoursPerDay;
}

} // namespace qelm
