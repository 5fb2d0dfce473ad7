/*
 * Counts the minutes members worked on requested days, and sets a day's contract time against such
 * minutes in whole numbers. Requested ranges are merged per member into stretches, roster rows are
 * read in batches and handed to their stretch, and AttendanceDay pairs the swipes before minutes
 * are summed by day. A stretch's index ties these steps together, as its place in both stretches
 * and rowsOf.
 */
#include "unworkedtime.h"

#include "attendanceday.h"
#include "memberdays.h"
#include "rosterrow.h"

#include "platform/core/connection.h"
#include "platform/core/vbrt.h"

#include <algorithm>

namespace qelm {

QHash<QString, UnworkedTime::Worked> UnworkedTime::workedMinutes(db::Connection &c,
                                                                 const QList<Days> &days)
{
    // Each member's stretches, those that touch (with the day either side
    // each reads) joined, so that no row is read twice.
    QHash<QString, QList<Days>> stretchesOf;
    for (const Days &d : days) {
        // An empty range is dropped before its key is created, so every list below has a first
        // element.
        if (d.first <= d.last)
            stretchesOf[MemberDays::key(d.userId)].append(d);
    }
    QList<Days> stretches;
    QHash<QString, QList<qsizetype>> stretchesByKey;
    for (auto it = stretchesOf.begin(); it != stretchesOf.end(); ++it) {
        QList<Days> &of = it.value();
        std::sort(of.begin(), of.end(),
                  [](const Days &a, const Days &b) { return a.first < b.first; });
        const auto add = [&](const Days &d) {
            stretchesByKey[it.key()].append(stretches.size());
            stretches << d;
        };
        Days joined = of.first();
        for (const Days &d : std::as_const(of)) {
            // Ranges 1..3 and 5..6 would both read day 4, so they become 1..6, and day 4 is then
            // reported too if it has a row. 1..3 and 6..7 read 0..4 and 5..8 and stay apart.
            if (d.first <= joined.last + 2) {
                joined.last = std::max(joined.last, d.last);
                continue;
            }
            add(joined);
            joined = d;
        }
        add(joined);
    }

    // Each stretch's rows in day order, by the roster's member index, a few
    // hundred stretches a statement: a member's rows are read for each
    // stretch alone, so what the payroll reads grows with the sick members,
    // not with the site.
    constexpr qsizetype PerStatement = 300;
    QList<QList<AttendanceDay::Row>> rowsOf(stretches.size());
    for (qsizetype from = 0; from < stretches.size(); from += PerStatement) {
        const qsizetype to = std::min(stretches.size(), from + PerStatement);
        QStringList conditions;
        QVariantList params;
        for (qsizetype i = from; i < to; ++i) {
            conditions << QStringLiteral("(UserID = ? AND SwipeDate1 >= ? AND SwipeDate1 <= ?)");
            params << stretches.at(i).userId << stretches.at(i).first - 1
                   << stretches.at(i).last + 1;
        }
        RosterRow::forEach(
            c,
            QStringLiteral("WHERE %1 ORDER BY SwipeDate1, %2")
                .arg(conditions.join(QStringLiteral(" OR ")), RosterRow::rowRefColumn(c.backend())),
            params, [&](RosterRow &&record) {
                const auto found = stretchesByKey.constFind(MemberDays::key(record.userId));
                if (found == stretchesByKey.constEnd())
                    return;
                const qint64 day = vb::CLng(record.swipeDate1);
                for (const qsizetype i : *found) {
                    const Days &s = stretches.at(i);
                    // Read ranges of one member never overlap, so a row fits one stretch at most
                    // and its swipes can be moved out before returning.
                    if (i >= from && i < to && day >= s.first - 1 && day <= s.last + 1) {
                        rowsOf[i].append({day, std::move(record.swipes)});
                        return;
                    }
                }
            });
    }

    QHash<QString, Worked> worked;
    for (qsizetype i = 0; i < stretches.size(); ++i) {
        const QList<AttendanceDay::Row> &rows = rowsOf.at(i);
        const QList<AttendanceDay> counted = AttendanceDay::nightShifts(rows);
        // Creates the member's entry even when no rows were found.
        Worked &minutes = worked[MemberDays::key(stretches.at(i).userId)];
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const qint64 day = rows.at(r).day;
            // The neighbouring days only help pair night swipes; their own minutes are left out.
            // Several rows on one day add up.
            if (day >= stretches.at(i).first && day <= stretches.at(i).last)
                minutes[day] += counted.at(r).workedMinutes();
        }
    }
    return worked;
}

qint64 UnworkedTime::minutesTimesShifts(qint64 weeklyHundredths, qint64 weeklyShifts,
                                        qint64 workedMinutes)
{
    if (weeklyShifts <= 0)
        return 0;
    // Both sides are scaled by shifts and by 100, which avoids a division. 40 hours over 5 shifts
    // with 500 minutes worked gives 240000 - 250000, held at 0.
    return std::max<qint64>(0, weeklyHundredths * 60 - workedMinutes * weeklyShifts * 100);
}

} // namespace qelm
