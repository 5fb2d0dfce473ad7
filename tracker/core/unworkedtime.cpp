#include "unworkedtime.h"

#include "attendanceday.h"
#include "rosterrow.h"

#include "platform/core/connection.h"
#include "platform/core/vbrt.h"

#include <algorithm>

namespace qelm {

QHash<qint64, qint32> UnworkedTime::workedMinutes(db::Connection &c, const QString &userId,
                                                  qint64 first, qint64 last)
{
    const QList<RosterRow> records = RosterRow::select(
        c,
        QStringLiteral("WHERE UserID = ? AND (SwipeDate1 >= ? AND SwipeDate1 <= ?) "
                       "ORDER BY SwipeDate1, %1")
            .arg(RosterRow::rowRefColumn(c.backend())),
        {userId, first - 1, last + 1});
    QList<AttendanceDay::Row> rows;
    rows.reserve(records.size());
    for (const RosterRow &record : records)
        rows.append({vb::CLng(record.swipeDate1), record.swipes});
    const QList<AttendanceDay> days = AttendanceDay::nightShifts(rows);
    QHash<qint64, qint32> worked;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint64 day = rows.at(i).day;
        if (day >= first && day <= last)
            worked[day] += days.at(i).workedMinutes();
    }
    return worked;
}

qint64 UnworkedTime::minutesTimesShifts(qint64 weeklyHours, qint64 weeklyShifts,
                                        qint64 workedMinutes)
{
    if (weeklyShifts <= 0)
        return 0;
    return std::max<qint64>(0, weeklyHours * 60 - workedMinutes * weeklyShifts);
}

} // namespace qelm
