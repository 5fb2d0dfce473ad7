#include "rosterwriter.h"

#include "platform/connection.h"
#include "platform/vberror.h"

#include <QSqlError>

namespace qelm {

namespace {

QString source(const char *member)
{
    return QStringLiteral("clsRtvCore::") + QString::fromLatin1(member);
}

// The highest filled slot, found by the engine in one pass over the row.
QString highestSlotExpression()
{
    QString text = QStringLiteral("CASE");
    for (int n = RosterWriter::slotCount; n >= 1; --n) {
        text += QStringLiteral(" WHEN ") + RosterWriter::slotColumn("SwipeDate", n)
            + QStringLiteral(" IS NOT NULL THEN ") + QString::number(n);
    }
    return text + QStringLiteral(" ELSE 0 END");
}

} // namespace

RosterWriter::RosterWriter(db::Connection &connection, bool keepCardLookups)
    : m_connection(&connection), m_keepCardLookups(keepCardLookups)
{
    // The table has no key of its own; each backend names its rows.
    m_rowRef = connection.backend() == db::Backend::SQLite ? QStringLiteral("rowid")
                                                           : QStringLiteral("ctid");
    // A card first; a staff member's UserID stands for the member, so a swipe
    // whose card is empty or shared still lands on its own member.
    m_findUser = prepare(QStringLiteral("SELECT UserID FROM tblUsers "
                                        "WHERE UserCardIdentifier = ? OR UserID = ? "
                                        "ORDER BY CASE WHEN UserCardIdentifier = ? THEN 0 "
                                        "ELSE 1 END, %1 LIMIT 1").arg(m_rowRef));
    m_findDay = prepare(QStringLiteral("SELECT %1, %2 FROM tblRoster "
                                       "WHERE UserID = ? AND SwipeDate1 = ? "
                                       "ORDER BY %1 LIMIT 1")
                            .arg(m_rowRef, highestSlotExpression()));
    m_insert = prepare(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, "
                                      "SwipeCode1) VALUES (?, ?, ?, ?)"));
}

RosterWriter::~RosterWriter() = default;

bool RosterWriter::isFor(const db::Connection *connection) const
{
    return m_connection && m_connection == connection && connection->isOpen();
}

QString RosterWriter::slotColumn(const char *kind, int slot)
{
    Q_ASSERT(slot >= 1 && slot <= slotCount);
    return QString::fromLatin1(kind) + QString::number(slot);
}

QSqlQuery RosterWriter::prepare(const QString &sql)
{
    QSqlQuery query(m_connection->database());
    if (m_connection->backend() == db::Backend::SQLite)
        query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw VbError(vberr::SqlError, source("NewSwipeRecorded"),
                      query.lastError().text().trimmed() + QStringLiteral("\nStatement: ") + sql);
    }
    return query;
}

void RosterWriter::run(QSqlQuery &query, const char *member)
{
    if (!m_connection || !m_connection->isOpen()) {
        throw VbError(vberr::DatabaseError, source(member),
                      QStringLiteral("The connection to the staff database was closed."));
    }
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        const QString db = error.databaseText().trimmed();
        throw VbError(vberr::SqlError, source(member),
                      (db.isEmpty() ? error.driverText().trimmed() : db)
                          + QStringLiteral("\nStatement: ") + query.lastQuery());
    }
}

QString RosterWriter::userIdForCard(const QString &card)
{
    if (card.isEmpty())
        return QString();
    if (m_keepCardLookups) {
        const auto it = m_cards.constFind(card);
        if (it != m_cards.constEnd())
            return it.value();
    }
    for (int i = 0; i < 3; ++i)
        m_findUser.bindValue(i, card);
    run(m_findUser, "NewSwipeRecorded");
    QString userId;
    if (m_findUser.next())
        userId = m_findUser.value(0).toString();
    m_findUser.finish();
    if (m_keepCardLookups)
        m_cards.insert(card, userId);
    return userId;
}

std::optional<RosterWriter::DayRow> RosterWriter::findDayRow(const QString &userId, qint32 day)
{
    m_findDay.bindValue(0, userId);
    m_findDay.bindValue(1, day);
    run(m_findDay, "NewSwipeRecorded");
    std::optional<DayRow> row;
    if (m_findDay.next())
        row = DayRow{m_findDay.value(0), m_findDay.value(1).toInt()};
    m_findDay.finish();
    return row;
}

bool RosterWriter::writeSlot(const DayRow &row, int slot, qint32 day, const QString &time,
                             int code)
{
    Q_ASSERT(slot >= 1 && slot <= slotCount);
    std::optional<QSqlQuery> &update = m_update[slot - 1];
    if (!update) {
        // The slot must still be empty: a row that another program filled
        // meanwhile is searched again instead of being overwritten.
        update = prepare(QStringLiteral("UPDATE tblRoster SET %1 = ?, %2 = ?, %3 = ? "
                                        "WHERE %4 = ? AND %1 IS NULL")
                             .arg(slotColumn("SwipeDate", slot), slotColumn("SwipeTime", slot),
                                  slotColumn("SwipeCode", slot), m_rowRef));
    }
    update->bindValue(0, day);
    update->bindValue(1, time);
    update->bindValue(2, code);
    update->bindValue(3, row.rowRef);
    run(*update, "NewSwipeRecorded");
    const bool written = update->numRowsAffected() == 1;
    update->finish();
    return written;
}

void RosterWriter::insertRow(const QString &userId, qint32 day, const QString &time, int code)
{
    m_insert.bindValue(0, userId);
    m_insert.bindValue(1, day);
    m_insert.bindValue(2, time);
    m_insert.bindValue(3, code);
    run(m_insert, "NewSwipeRecorded");
    m_insert.finish();
}

} // namespace qelm
