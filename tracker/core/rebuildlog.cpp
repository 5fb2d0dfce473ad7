#include "rebuildlog.h"

#include "platform/core/connection.h"
#include "staffbookkeeping.h"

#include <QSqlQuery>
#include <QStringList>

namespace qelm {

RebuildLog::RebuildLog(db::Connection &connection) : m_connection(connection) {}

bool RebuildLog::prepare()
{
    const bool ready = StaffBookkeeping::hasRebuildLog(m_connection)
                       && value(QStringLiteral("Version")) == QString::number(Version);
    // Readers of one member's day and of a card's holder, the swipe import
    // among them, find them by these indexes; a database made or last opened
    // by an older program gains them here.
    StaffBookkeeping::ensureIndexes(m_connection);
    if (m_connection.backend() == db::Backend::PostgreSQL) {
        if (!ready)
            StaffBookkeeping::installRebuildLog(m_connection);
        // Writers wait for the end of this transaction to log their changes,
        // so nothing logged meanwhile is cleared unseen.
        m_connection.execute(
            QStringLiteral("LOCK TABLE tblRebuildChanges IN SHARE ROW EXCLUSIVE MODE"));
    } else if (!ready) {
        // SQLite: the transaction holds the write lock from its start.
        StaffBookkeeping::installRebuildLog(m_connection);
    }
    return ready;
}

RebuildLog::Changes RebuildLog::changes()
{
    Changes changes;
    QSqlQuery q =
        m_connection.query(QStringLiteral("SELECT Kind, UserID, DayNumber FROM tblRebuildChanges"));
    while (q.next()) {
        switch (q.value(0).toInt()) {
        case RosterDay:
            changes.days.append({q.value(1).toString(), q.value(2).toInt()});
            break;
        case StaffBookkeeping::RebuildRosterDayless:
            changes.dayless = true;
            break;
        case SummaryShifts:
            changes.shiftMembers.insert(q.value(1).toString());
            break;
        case HolidayInput:
            changes.holidayInputs = true;
            break;
        default:
            break;
        }
    }
    return changes;
}

bool RebuildLog::has(Kind kind)
{
    return m_connection
        .scalar(QStringLiteral("SELECT 1 FROM tblRebuildChanges WHERE Kind = ? LIMIT 1"),
                {int(kind)})
        .isValid();
}

void RebuildLog::clear(const QList<Kind> &kinds)
{
    for (Kind kind : kinds) {
        m_connection.execute(QStringLiteral("DELETE FROM tblRebuildChanges WHERE Kind = ?"),
                             {int(kind)});
        if (kind == RosterDay) {
            m_connection.execute(QStringLiteral("DELETE FROM tblRebuildChanges WHERE Kind = ?"),
                                 {int(StaffBookkeeping::RebuildRosterDayless)});
        }
    }
}

QString RebuildLog::value(const QString &item)
{
    if (!m_connection.tableExists(QStringLiteral("tblRebuildState")))
        return QString();
    return m_connection
        .scalar(QStringLiteral("SELECT Value FROM tblRebuildState WHERE Item = ?"), {item})
        .toString();
}

void RebuildLog::setValue(const QString &item, const QString &value)
{
    if (m_connection.execute(QStringLiteral("UPDATE tblRebuildState SET Value = ? WHERE Item = ?"),
                             {value, item})
        == 0) {
        m_connection.execute(
            QStringLiteral("INSERT INTO tblRebuildState (Item, Value) VALUES (?, ?)"),
            {item, value});
    }
}

} // namespace qelm
