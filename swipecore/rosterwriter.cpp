#include "rosterwriter.h"

#include "swipeordinals.h"

#include "platform/core/connection.h"
#include "platform/core/showntext.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>

#include <optional>

namespace qelm {

namespace {

// "Item cannot be found in the collection" (3265), the number callers test.
constexpr int ErrSlotKeptChanging = 3265;

// The table has no key of its own, so each backend names its rows its own
// way.
RosterWriter::Statements makeStatements(db::Backend backend)
{
    const QString rowRef = RosterSlot::rowRefColumn(backend);
    RosterWriter::Statements s;
    // A card read is a card: the member who holds it, never one whose
    // UserID it happens to read as.
    s.findUser =
        QStringLiteral("SELECT UserID FROM tblUsers WHERE UserCardIdentifier = ? ORDER BY %1 LIMIT 1")
            .arg(rowRef);
    // A file's identifier: a UserID first, so that a member whose card is
    // empty or shared is still the one the line names.
    s.findMember = QStringLiteral("SELECT UserID FROM tblUsers "
                                  "WHERE UserID = ? OR UserCardIdentifier = ? "
                                  "ORDER BY CASE WHEN UserID = ? THEN 0 ELSE 1 END, "
                                  "%1 LIMIT 1")
                       .arg(rowRef);

    // In one pass over the member's rows of the day: the highest filled
    // slot, and whether a slot holds the swipe already.
    QString highest = QStringLiteral("CASE");
    QStringList same;
    for (int n = RosterSlot::Count; n >= 1; --n) {
        const QString date = RosterSlot::column("SwipeDate", n);
        const QString time = RosterSlot::column("SwipeTime", n);
        const QString code = RosterSlot::column("SwipeCode", n);
        // A slot holding blanks alone is empty, as every reader of the day takes it.
        highest += QStringLiteral(" WHEN %1 THEN %2")
                       .arg(RosterSlot::filledSql(backend, QStringLiteral("r.") + date))
                       .arg(n);
        same << QStringLiteral("CASE WHEN r.%1 = v.d AND r.%2 = v.t AND (r.%3 = v.c OR r.%3 > 2) "
                               "THEN 1 ELSE 0 END")
                    .arg(date, time, code);
    }
    highest += QStringLiteral(" ELSE 0 END");
    // Short column names: the driver copies each name at every run.
    s.findDay = QStringLiteral("SELECT r.%1 AS RowRef, %2 AS Highest, %3 AS Held "
                               "FROM tblRoster r, "
                               "(SELECT CAST(? AS INTEGER) AS d, CAST(? AS TEXT) AS t, "
                               "CAST(? AS INTEGER) AS c) v "
                               "WHERE r.UserID = ? AND r.SwipeDate1 = v.d ORDER BY r.%1")
                    .arg(rowRef, highest, same.join(QStringLiteral(" + ")));
    s.insert = QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, SwipeCode1) "
                              "VALUES (?, ?, ?, ?)");
    for (int n = 1; n <= RosterSlot::Count; ++n) {
        // The slot must still be empty: a row that another writer filled
        // meanwhile is read again instead of being overwritten.
        const QString date = RosterSlot::column("SwipeDate", n);
        s.update[n - 1] =
            QStringLiteral("UPDATE tblRoster SET %1 = ?, %2 = ?, %3 = ? "
                           "WHERE %4 = ? AND %5")
                .arg(date, RosterSlot::column("SwipeTime", n), RosterSlot::column("SwipeCode", n),
                     rowRef, RosterSlot::emptySql(backend, date));
    }
    return s;
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

RosterWriter::RosterWriter(db::Connection &connection) : m_connection(connection) {}

const RosterWriter::Statements &RosterWriter::statements(db::Backend backend)
{
    static const Statements onSqlite = makeStatements(db::Backend::SQLite);
    static const Statements onPostgres = makeStatements(db::Backend::PostgreSQL);
    return backend == db::Backend::SQLite ? onSqlite : onPostgres;
}

namespace {

// A text holding a zero byte is no member's card or UserID: PostgreSQL's
// text cannot hold one (asking would fail the statement, and the swipe with
// it, however often it is tried), and no box of the staff records takes one.
bool holdsZeroByte(const QString &text)
{
    return text.contains(QChar(0));
}

} // namespace

QString RosterWriter::userIdForCard(const QString &card)
{
    if (card.isEmpty() || holdsZeroByte(card))
        return QString();
    return text(m_connection.scalar(statements(m_connection.backend()).findUser, {card}));
}

QString RosterWriter::memberFor(const QString &identifier, bool cardAlone)
{
    if (identifier.isEmpty() || holdsZeroByte(identifier))
        return QString();
    const QString member =
        cardAlone ? userIdForCard(identifier)
                  : text(m_connection.scalar(statements(m_connection.backend()).findMember,
                                             {identifier, identifier, identifier}));
    // Every spelled-out character begins with a backslash.
    if (!member.isEmpty() || !identifier.contains(QLatin1Char('\\')))
        return member;
    return spelledOutCards().value(identifier.toCaseFolded());
}

const QHash<QString, QString> &RosterWriter::spelledOutCards()
{
    if (!m_spelledOutCards) {
        // Nearly always none: a card is digits or letters. The first holder
        // in the table's order, as the card's own look-up takes it.
        QHash<QString, QString> cards;
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT UserID, UserCardIdentifier FROM tblUsers ORDER BY %1")
                .arg(RosterSlot::rowRefColumn(m_connection.backend())));
        while (q.next()) {
            const QString card = text(q.value(1));
            if (isShownAsIs(card))
                continue;
            const QString shown = shownText(card).toCaseFolded();
            if (!cards.contains(shown))
                cards.insert(shown, text(q.value(0)));
        }
        m_spelledOutCards = std::move(cards);
    }
    return *m_spelledOutCards;
}

void RosterWriter::takeTurn(db::Connection &connection)
{
    connection.lockForWriting(db::WriterLock::Roster);
}

void RosterWriter::takeTurnBriefly(db::Connection &connection)
{
    takeTurn(connection);
    // SQLite's one write lock is the turn itself.
    connection.limitLockWaits(connection.writerWait());
}

RosterWriter::Outcome RosterWriter::store(const QString &userId, qint32 day, const QString &time,
                                          int code, const BeforeWrite &beforeWrite, int ordinal)
{
    // The day's rows are read and written in one turn of the roster's writers.
    std::optional<db::Transaction> transaction;
    if (!m_connection.inTransaction())
        transaction.emplace(m_connection);
    takeTurn(m_connection);
    // A door's connection lives for days and runs the day's look-up for every
    // swipe, so PostgreSQL would keep one plan made while the roster was
    // small (a read of the whole table) however the roster grows. Each
    // look-up of this turn is planned for the roster as it is now.
    if (m_connection.backend() == db::Backend::PostgreSQL)
        m_connection.scalar(
            QStringLiteral("SELECT set_config('plan_cache_mode', 'force_custom_plan', true)"));
    const Outcome outcome = storeInTurn(userId, day, time, code, beforeWrite, ordinal);
    if (transaction)
        transaction->commit();
    return outcome;
}

RosterWriter::Outcome RosterWriter::storeInTurn(const QString &userId, qint32 day,
                                                const QString &time, int code,
                                                const BeforeWrite &beforeWrite, int ordinal)
{
    const Statements &s = statements(m_connection.backend());
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        QVariant row;
        int highestSlot = 0;
        int held = 0;
        {
            QSqlQuery q = m_connection.repeatedQuery(s.findDay, {day, time, code, userId});
            // A second row of the day (made by another writer at the same
            // moment) may hold the swipe too; the first made takes new ones.
            while (q.next()) {
                if (!row.isValid()) {
                    row = q.value(0);
                    highestSlot = q.value(1).toInt();
                }
                held += q.value(2).toInt();
            }
            q.finish();
        }
        // Which of its second and code the day holds, by their ordinals.
        const bool kept = SwipeOrdinals::kept(m_connection);
        SwipeOrdinals::Second second(
            held,
            kept ? SwipeOrdinals::noted(m_connection, userId, day, time, code) : QList<int>());
        if (second.holds(ordinal))
            return Outcome::AlreadyThere;
        if (row.isValid() && highestSlot >= RosterSlot::Count)
            return Outcome::DayFull;
        if (beforeWrite)
            beforeWrite(attempt);
        if (!row.isValid())
            m_connection.execute(s.insert, {userId, day, time, code});
        else if (m_connection.execute(s.update[highestSlot], {day, time, code, row}) != 1)
            continue;
        const bool noteIt = second.add(ordinal);
        if (kept && second.stale())
            SwipeOrdinals::forget(m_connection, userId, day, time, code);
        if (kept && noteIt)
            SwipeOrdinals::note(m_connection, userId, day, time, code, ordinal);
        return Outcome::Stored;
    }
    throw VbError(ErrSlotKeptChanging, QStringLiteral("clsRtvCore::NewSwipeRecorded"),
                  QStringLiteral("The swipe at %1 was not stored: other writers kept filling "
                                 "the free slot of the staff member's day %2 first.")
                      .arg(time)
                      .arg(day));
}

} // namespace qelm
