/*
 * Reads a day's roster row and writes back the two things the day view changes, pause codes and
 * state colour. Both writes go through update, which addresses the row by the reference it was
 * read with and raises 3021 when no row was changed. The caller's record is brought into line
 * after a successful write, so one record can serve several changes in a row. The next day's row
 * travels beside it, because a night's closing swipes are stored there.
 */
#include "dayrowstore.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>

namespace qelm {

namespace {

// "Either BOF or EOF is True, or the current record has been deleted."
constexpr int NoCurrentRecord = 3021;

} // namespace

DayRowStore::DayRowStore(db::Connection &connection) : m_connection(connection) {}

// Sorting by the row reference settles which row is taken when a member has several for one day.
std::optional<RosterRow> DayRowStore::find(const QString &userId, qint32 day)
{
    const db::Backend backend = m_connection.backend();
    QSqlQuery q = m_connection.query(
        QStringLiteral("SELECT %1 FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ? "
                       "ORDER BY %2")
            .arg(RosterRow::selectList(backend), RosterRow::rowRefColumn(backend)),
        {userId, day});
    if (!q.next())
        return std::nullopt;
    return RosterRow::read(q);
}

DayRowStore::Counted DayRowStore::counted(const RosterRow &record, qint32 day)
{
    const std::optional<RosterRow> before = find(record.userId, day - 1);
    // Not const, so that it can be moved into the result once its swipes have been used.
    std::optional<RosterRow> after = find(record.userId, day + 1);
    AttendanceDay counted = AttendanceDay::withNeighbours(
        before ? before->swipes : QList<RosterRow::Slot>{}, record.swipes,
        after ? after->swipes : QList<RosterRow::Slot>{});
    return {std::move(counted), std::move(after)};
}

// The row reference is appended as the last parameter, so params must hold one value for each
// placeholder in assignments, in the same order.
void DayRowStore::update(RosterRow &record, const QString &assignments, QVariantList params)
{
    const db::Backend backend = m_connection.backend();
    const QString name = RosterRow::rowRefColumn(backend);
    params << record.rowRef;
    const QString sql =
        QStringLiteral("UPDATE tblRoster SET %1 WHERE %2 = ?").arg(assignments, name);
    bool changed = false;
    if (backend == db::Backend::PostgreSQL) {
        // An update gives a PostgreSQL row a new ctid. Without taking it back, the next change
        // through this record would look for the old one and raise.
        QSqlQuery q = m_connection.query(sql + QStringLiteral(" RETURNING ctid"), params);
        if (q.next()) {
            record.rowRef = q.value(0);
            changed = true;
        }
    } else {
        changed = m_connection.execute(sql, params) > 0;
    }
    if (!changed) {
        throw VbError(NoCurrentRecord, QStringLiteral("ctlDayView::UpdateDayRow"),
                      QStringLiteral("The day's roster row of %1 is no longer in the database.")
                          .arg(record.userId));
    }
}

void DayRowStore::savePause(RosterRow &record, std::optional<RosterRow> &next,
                            const AttendanceDay::Swipe &first, const AttendanceDay::Swipe &second,
                            qint32 code)
{
    // The day's own row first, then the next day's; a pause across midnight gives each one swipe,
    // any other pause leaves one pass with nothing to write.
    for (const bool nextDay : {false, true}) {
        QStringList assignments;
        QList<int> coded;
        for (const AttendanceDay::Swipe *swipe : {&first, &second}) {
            // Slots count from 1; a swipe with a lower number has no column to write and is passed
            // over.
            if (swipe->nextDay == nextDay && swipe->slot >= 1) {
                assignments << RosterSlot::column("SwipeCode", swipe->slot)
                                   + QStringLiteral(" = ?");
                coded << swipe->slot;
            }
        }
        if (coded.isEmpty())
            continue;
        if (nextDay && !next) {
            throw VbError(NoCurrentRecord, QStringLiteral("ctlDayView::UpdateDayRow"),
                          QStringLiteral("The next day's roster row of %1 is no longer in the "
                                         "database.")
                              .arg(record.userId));
        }
        RosterRow &row = nextDay ? *next : record;
        assignments << QStringLiteral("Analysed = -1");
        // One copy of the code per slot: slots 2 and 3 with code 5 send 5, 5 and then the row
        // reference. Analysed is a literal and takes none.
        update(row, assignments.join(QStringLiteral(", ")),
               QVariantList(coded.size(), QVariant(code)));
        // Reached after the write has succeeded; update raises otherwise, and the row in memory
        // keeps its old codes.
        for (RosterRow::Slot &slot : row.swipes) {
            if (coded.contains(slot.slot))
                slot.code = code;
        }
        row.analysed = -1;
    }
}

void DayRowStore::saveState(RosterRow &record, qint32 colour)
{
    update(record, QStringLiteral("State = ?"), {colour});
    record.state = colour;
}

} // namespace qelm
