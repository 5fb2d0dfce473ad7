/*
 * Tells apart swipes of one member that share a day, time and code by giving each an ordinal, so a
 * repeated one can be recognised. Only ordinals that the count of held swipes cannot imply are
 * kept as rows in tblSwipeOrdinals. Second does the arithmetic in memory, while the static methods
 * read and write the rows. They do not look for the table themselves, so kept() has to be asked
 * first.
 */
#include "swipeordinals.h"

#include "staffbookkeeping.h"

#include "platform/core/connection.h"

#include <QSqlQuery>

#include <algorithm>

namespace qelm {

namespace {

// Set on a connection once its database is known to keep notes.
constexpr const char *keptProperty = "qelmSwipeOrdinalsKept";

} // namespace

SwipeOrdinals::Second::Second(int held, QList<int> noted) : m_held(held), m_noted(std::move(noted))
{
    std::sort(m_noted.begin(), m_noted.end());
    m_noted.erase(std::unique(m_noted.begin(), m_noted.end()), m_noted.end());
    // More notes than swipes cannot all be true. With 1 held and notes {2, 3}, the notes are
    // dropped and the one swipe counts as ordinal 1.
    if (m_noted.size() > m_held) {
        m_noted.clear();
        m_stale = true;
    }
}

bool SwipeOrdinals::Second::holds(int ordinal) const
{
    if (std::binary_search(m_noted.cbegin(), m_noted.cend(), ordinal))
        return true;
    // The swipes held without a note take the lowest ordinals not noted: the
    // ordinal is among them when its place among those is within their count.
    const auto below =
        std::lower_bound(m_noted.cbegin(), m_noted.cend(), ordinal) - m_noted.cbegin();
    // Ordinals count from 1. With 3 held and {1, 4} noted, one swipe has no note: ordinal 2 gets
    // place 1 and is held, 3 gets place 2 and is not.
    const qsizetype place = ordinal - below;
    return place <= m_held - m_noted.size();
}

// Expects an ordinal that holds() denied, since a duplicate is not checked here. True means the
// caller has a note to store. With 1 held and no notes, adding 3 returns true; adding 2 after it
// returns false.
bool SwipeOrdinals::Second::add(int ordinal)
{
    const auto below =
        std::lower_bound(m_noted.cbegin(), m_noted.cend(), ordinal) - m_noted.cbegin();
    const qsizetype place = ordinal - below;
    // The next ordinal that the swipes held without a note would take needs
    // no note of its own.
    const bool next = place == m_held - m_noted.size() + 1;
    ++m_held;
    if (next)
        return false;
    m_noted.insert(below, ordinal);
    return true;
}

bool SwipeOrdinals::kept(db::Connection &connection)
{
    // Only a found table is remembered, so one created later is still noticed on the same
    // connection.
    if (connection.property(keptProperty).toBool())
        return true;
    const bool there = connection.tableExists(StaffBookkeeping::swipeOrdinalsTable());
    if (there)
        connection.setProperty(keptProperty, true);
    return there;
}

QString SwipeOrdinals::key(const QString &time, int code)
{
    return time + QLatin1Char('|') + QString::number(code);
}

// The rows come in no set order; Second sorts them.
QList<int> SwipeOrdinals::noted(db::Connection &connection, const QString &userId, qint32 day,
                                const QString &time, int code)
{
    QList<int> ordinals;
    QSqlQuery q = connection.repeatedQuery(
        QStringLiteral("SELECT Ordinal FROM tblSwipeOrdinals WHERE UserID = ? AND DayNumber = ? "
                       "AND SwipeTime = ? AND SwipeCode = ?"),
        {userId, day, time, code});
    while (q.next())
        ordinals.append(q.value(0).toInt());
    q.finish();
    return ordinals;
}

// Reads a whole day in one query; look up a second with key(), where a missing entry means no
// notes.
QHash<QString, QList<int>> SwipeOrdinals::notedOfDay(db::Connection &connection,
                                                     const QString &userId, qint32 day)
{
    QHash<QString, QList<int>> ordinals;
    QSqlQuery q = connection.repeatedQuery(
        QStringLiteral("SELECT SwipeTime, SwipeCode, Ordinal FROM tblSwipeOrdinals "
                       "WHERE UserID = ? AND DayNumber = ?"),
        {userId, day});
    while (q.next())
        ordinals[key(q.value(0).toString(), q.value(1).toInt())].append(q.value(2).toInt());
    q.finish();
    return ordinals;
}

bool SwipeOrdinals::anyNoted(db::Connection &connection)
{
    return connection.scalar(QStringLiteral("SELECT 1 FROM tblSwipeOrdinals LIMIT 1")).isValid();
}

void SwipeOrdinals::note(db::Connection &connection, const QString &userId, qint32 day,
                         const QString &time, int code, int ordinal)
{
    connection.execute(QStringLiteral("INSERT INTO tblSwipeOrdinals (UserID, DayNumber, SwipeTime, "
                                      "SwipeCode, Ordinal) VALUES (?, ?, ?, ?, ?)"),
                       {userId, day, time, code, ordinal});
}

// Removes every ordinal noted for that second, not a single one.
void SwipeOrdinals::forget(db::Connection &connection, const QString &userId, qint32 day,
                           const QString &time, int code)
{
    connection.execute(QStringLiteral("DELETE FROM tblSwipeOrdinals WHERE UserID = ? AND "
                                      "DayNumber = ? AND SwipeTime = ? AND SwipeCode = ?"),
                       {userId, day, time, code});
}

} // namespace qelm
