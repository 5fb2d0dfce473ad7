#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// Which swipes of one member's second and code a day holds, by their
// ordinals (a sync line's place of the swipe among them, SyncSwipe), so that
// a line names one swipe however often, in whatever files and in whatever
// order it arrives.
//
// tblRoster holds only how many such swipes a day has ("held"). Each stored
// swipe is one of them: those stored in their order, and those recorded
// without an ordinal (by hand, before ordinals were kept), take the lowest
// ordinals not noted otherwise; a swipe stored ahead of a lower one (the
// third before the first, as a door file split in two or a swipe entered by
// hand may bring) has its ordinal noted in tblSwipeOrdinals. So the day
// holds the ordinals noted and, for the rest of its such swipes, the lowest
// ordinals not noted: a line is there when its ordinal is among them. The
// third swipe alone, imported twice, is stored once (its ordinal noted); the
// file of the first, second and third then adds the first two, and again
// nothing.
//
// Notes beyond what the day holds (swipes removed by hand) no longer say
// anything: they are dropped and the held swipes take the lowest ordinals.
// A database without the table, made by an older program and written by a
// role that may not make tables, notes nothing: there a line is there when
// the day holds as many such swipes as its ordinal counts.
class SwipeOrdinals
{
public:
    // The swipes of one second and code of a member's day.
    class Second
    {
    public:
        Second() = default;
        // held: the day's slots holding such a swipe; noted: the ordinals noted.
        Second(int held, QList<int> noted);
        bool holds(int ordinal) const;
        // Counts a swipe of that ordinal as stored (it is not held); answers
        // whether its ordinal must be noted.
        bool add(int ordinal);
        // The notes stood beyond the swipes held, and are to be dropped.
        bool stale() const { return m_stale; }

    private:
        int m_held = 0;
        QList<int> m_noted; // sorted
        bool m_stale = false;
    };

    // Whether the database keeps notes (it has the table); remembered on the
    // connection once found.
    static bool kept(db::Connection &connection);
    // The ordinals noted of a member's second and code, and of a whole day
    // keyed by key(time, code).
    static QList<int> noted(db::Connection &connection, const QString &userId, qint32 day,
                            const QString &time, int code);
    static QHash<QString, QList<int>> notedOfDay(db::Connection &connection, const QString &userId,
                                                 qint32 day);
    static bool anyNoted(db::Connection &connection);
    static QString key(const QString &time, int code);
    static void note(db::Connection &connection, const QString &userId, qint32 day,
                     const QString &time, int code, int ordinal);
    // Drops the notes of a member's second and code.
    static void forget(db::Connection &connection, const QString &userId, qint32 day,
                       const QString &time, int code);
};

} // namespace qelm
