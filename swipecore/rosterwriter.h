#pragma once

#include "rosterslot.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// The rules by which a swipe is stored in tblRoster, on any connection: the
// staff member found by card identifier, the member's row of the day found
// or added, the swipe put into the slot after the highest filled one (50 a
// row), and a swipe that the day already holds never stored twice. The
// statements stay prepared on the connection and take every value bound;
// their failures take the connection's one failure path (VbError, and a
// transaction that the engine rolled back stays failed).
class RosterWriter
{
public:
    // Tries at a slot that other writers keep filling first.
    static constexpr int attempts = 3;

    enum class Outcome {
        Stored,
        AlreadyThere, // the same day, time and type stand in the member's day
        DayFull,      // the member's row of the day holds 50 swipes
    };

    // Called before each write, with its attempt (from 1): the caller's last
    // chance to act before the database changes.
    using BeforeWrite = std::function<void(int attempt)>;

    explicit RosterWriter(db::Connection &connection);

    // The UserID of the staff member whose UserCardIdentifier is the card
    // (compared without regard to case, like every text of the database);
    // "" when there is none or the card is empty. A card that reads as a
    // member's UserID is no card of theirs.
    QString userIdForCard(const QString &card);
    // The UserID of the member a sync file line names: the member whose
    // UserID it is, else the holder of the card (cardAlone: the holder
    // only, for a line the door read as a card nobody held); "" when there
    // is none. A line spells out what a terminal would act on
    // (SyncFileWriter): a card holding such characters, written before the
    // door knew its holder, is found by that spelled-out text too, so its
    // swipe is not lost.
    QString memberFor(const QString &identifier, bool cardAlone = false);

    // Stores one swipe of the member, in the caller's transaction or one of
    // its own, after taking the writers' turn (takeTurn). A slot holding the same day and time
    // with the same code, or with a status code that day analysis put in
    // place of the recorded one, is such a swipe; the swipe is there when
    // the day holds its ordinal (its place among the member's swipes of
    // that second and code, SyncSwipe), by SwipeOrdinals' rule. When
    // another writer fills the slot first, the row is read again; after
    // `attempts` tries the swipe is given up with error 3265.
    Outcome store(const QString &userId, qint32 day, const QString &time, int code,
                  const BeforeWrite &beforeWrite = {}, int ordinal = 1);

    // Takes the roster writers' turn in the connection's transaction: every
    // program that writes tblRoster takes it before it reads a day's rows,
    // so that a day has one row and a swipe is stored once, whatever other
    // PCs write at the same moment (see db::Connection::lockForWriting).
    static void takeTurn(db::Connection &connection);
    // Takes the turn as takeTurn does, and bounds every lock the
    // transaction's statements then wait for (another program's LOCK TABLE
    // on a server) by the connection's writer wait, as the turn itself is:
    // the door's tries, which set a swipe aside rather than wait long.
    static void takeTurnBriefly(db::Connection &connection);

    // The statement texts on a backend, prepared once per connection.
    struct Statements
    {
        QString findUser;   // card -> UserID
        QString findMember; // UserID (else card) -> UserID
        QString findDay;    // d, t, c, UserID -> row, highest filled slot, such swipes held
        QString insert;     // UserID, day, time, code
        std::array<QString, RosterSlot::Count> update; // day, time, code, row -> slot n + 1
    };
    static const Statements &statements(db::Backend backend);

private:
    Outcome storeInTurn(const QString &userId, qint32 day, const QString &time, int code,
                        const BeforeWrite &beforeWrite, int ordinal);

    // The cards that a sync line spells out, by that text (case folded), to
    // their holders; read once, at the first line that needs them.
    const QHash<QString, QString> &spelledOutCards();

    db::Connection &m_connection;
    std::optional<QHash<QString, QString>> m_spelledOutCards;
};

} // namespace qelm
