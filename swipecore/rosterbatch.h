#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <utility>

namespace qelm {

namespace db {
class Connection;
}

// The import's road into tblRoster: the swipes of a stretch of a file are
// grouped by member and day, each such day's rows are read once (the rows
// of up to 250 of the stretch's members' days by one statement, so that an
// import's look-ups grow with its days and members, not with the rows the
// roster holds), the swipes merged in by RosterWriter's rules in file
// order (the slot after the highest filled one of the day's first row, 50 a
// row, a swipe the day holds already, by its ordinal (SwipeOrdinals), not
// stored again) and each changed row written once. The database
// ends exactly as after one RosterWriter::store a swipe in file order.
// A row that another writer changed between the reading and the writing is
// read and merged again, as RosterWriter does.
class RosterBatch
{
public:
    // Swipes held before they are written: memory stays flat however long
    // the file, and a file of up to this many swipes writes each row once.
    static constexpr qsizetype defaultCapacity = 200000;
    static qsizetype capacity();
    // Shorter stretches, so tests cross their ends with small files.
    static void setCapacity(qsizetype swipes);

    explicit RosterBatch(db::Connection &connection);

    // One swipe of the file: the member's UserID (as tblUsers holds it), the
    // line's number, its day, time ("hh:mm:ss") and code, and the line's
    // text for messages (only kept when it is not the swipe written plainly
    // as "<identifier>,<day>,<time>,<code>").
    // The ordinal is the swipe's place among the member's swipes of that
    // second and code (SyncSwipe).
    void add(const QString &userId, qint64 line, qint32 day, const QString &time, qint32 code,
             const QString &identifier, const QString &text, qint32 ordinal = 1);
    qsizetype size() const { return m_swipes.size(); }
    bool isFull() const { return m_swipes.size() >= capacity(); }

    struct DayFull
    {
        qint64 line = 0;
        qint32 day = 0;
        QString text; // the line, for the first ones only
        qsizetype swipe = 0;
    };
    struct Result
    {
        qint64 stored = 0;
        qint64 alreadyThere = 0;
        QList<DayFull> dayFull; // in line order
        // The stop came between two rows: only some of the swipes were
        // written (members' days, not lines in file order), so the caller
        // rolls its transaction back; the batch is then of no further use.
        bool cut = false;
    };
    // Writes the swipes added since the last flush and forgets them, in the
    // caller's transaction after taking the roster writers' turn; the
    // first `textsWanted` swipes not stored come with their line's text.
    // Raises on a database failure (the caller's transaction is then spoiled).
    // stop: looked at before each row is written, so that a stop waits for
    // one row however many the flush holds.
    Result flush(qsizetype textsWanted, const std::atomic<bool> *stop = nullptr);

private:
    struct Swipe
    {
        qint64 line;
        qint32 member;
        qint32 identifier;
        qint32 day;
        qint32 code;
        qint32 time;      // start of the time in m_texts
        qint32 textStart; // -1: the line is the swipe written plainly
        qint32 textLength;
        qint32 ordinal;
    };
    struct DayRows;
    // The rows of the members' days whose swipes each pair holds, by the
    // day's place in the list; none for a day without rows.
    QHash<qsizetype, DayRows> readRows(const QList<std::pair<const Swipe *, const Swipe *>> &days);
    // Merges one member's swipes of one day into the day's rows, read before.
    void mergeDay(const Swipe *first, const Swipe *last, DayRows &rows, Result &result);
    QString timeOf(const Swipe &swipe) const;
    QString lineText(const Swipe &swipe) const;

    db::Connection &m_connection;
    QList<Swipe> m_swipes;
    QString m_texts;
    QList<QString> m_members;
    QHash<QString, qint32> m_memberIndex; // by UserID folded to lower case
    QList<QString> m_identifiers;
    QHash<QString, qint32> m_identifierIndex;
    QList<qint32> m_identifierMember;
    // Whether the database notes ordinals, and holds any notes yet.
    bool m_notesChecked = false;
    bool m_notesKept = false;
    bool m_anyNoted = false;
};

} // namespace qelm
