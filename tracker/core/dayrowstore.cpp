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

AttendanceDay DayRowStore::counted(const RosterRow &record, qint32 day)
{
    const std::optional<RosterRow> before = find(record.userId, day - 1);
    const std::optional<RosterRow> after = find(record.userId, day + 1);
    return AttendanceDay::withNeighbours(before ? before->swipes : QList<RosterRow::Slot>{},
                                         record.swipes,
                                         after ? after->swipes : QList<RosterRow::Slot>{});
}

void DayRowStore::update(RosterRow &record, const QString &assignments, QVariantList params)
{
    const db::Backend backend = m_connection.backend();
    const QString name = RosterRow::rowRefColumn(backend);
    params << record.rowRef;
    const QString sql =
        QStringLiteral("UPDATE tblRoster SET %1 WHERE %2 = ?").arg(assignments, name);
    bool changed = false;
    if (backend == db::Backend::PostgreSQL) {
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

void DayRowStore::savePause(RosterRow &record, int first, int second, qint32 code)
{
    update(record,
           QStringLiteral("%1 = ?, %2 = ?, Analysed = -1")
               .arg(RosterRow::slotColumn("SwipeCode", first),
                    RosterRow::slotColumn("SwipeCode", second)),
           {code, code});
    record.swipes[first - 1].code = code;
    record.swipes[second - 1].code = code;
    record.analysed = -1;
}

void DayRowStore::saveState(RosterRow &record, qint32 colour)
{
    update(record, QStringLiteral("State = ?"), {colour});
    record.state = colour;
}

} // namespace qelm
