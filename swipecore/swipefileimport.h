#pragma once

#include <QList>
#include <QString>

#include <atomic>

namespace qelm {

namespace db {
class Connection;
}

// What the import of one swipe sync file did, said once.
struct SwipeImportSummary
{
    QString file;
    // The lines up to this one were passed over (settled before), but the
    // lines left unsettled among them (taken up).
    qint64 afterLine = 0;
    QList<qint64> unsettledLines;
    // A person's import: the lines among those of cards no staff member held
    // when the door read them, taken up again.
    QList<qint64> unknownLines;
    // The file's mark could not be read whole: said (DoorSettled::damageText).
    QString markDamage;
    // What of the door's marks waits for the owner's upgrade, and what the
    // import did meanwhile (DoorSettled::awaitedUpgrade): said.
    QString awaitedUpgrade;
    // The swipe lines passed over; said when the door's marks told them
    // (doorMarks: a person's import of a door's file).
    qint64 passedOver = 0;
    bool doorMarks = false;
    // The file's swipes are saved. False: nothing of the file was stored,
    // because lines of it are not swipes (badLines) or the file or the
    // database failed (problem); it can be imported again once mended.
    bool imported = false;
    qint64 swipes = 0; // the file's swipe lines (after afterLine)
    qint64 stored = 0;
    qint64 alreadyThere = 0; // stored before: a file sent again, a retry
    qint64 unknownStaff = 0; // no staff member has the identifier
    qint64 dayFull = 0;      // the member's day holds 50 swipes already
    // The last line has no line end (cut off by a power cut, or zero-filled):
    // it is named and not stored, the whole lines before it are.
    qint64 tornLines = 0;
    qint64 badLines = 0;
    // Taken up line by line (SwipeFileImport::runEachLine): the lines the
    // database failed to store while it answered, and those not tried once
    // such failures had taken too long; both wait for the next try.
    qint64 failedLines = 0;
    qint64 untriedLines = 0;
    // The lines of identifiers no staff member has, and (line by line) those
    // left for the next try: what the door records of a file it took up
    // while it could not use the database's marks.
    QList<qint64> unknownCardLines;
    QList<qint64> waitingLines;
    QString namedFailures;
    // The bad lines, or else the swipes not stored, one a line: the line's
    // number, why, and its first 80 characters.
    QString namedLines;
    QString problem;

    qint64 notStored() const { return unknownStaff + dayFull + tornLines; }
    // Lines left for the next try, line by line.
    qint64 waiting() const { return failedLines + untriedLines; }
    // The summary as one message.
    QString text() const;
};

// The import of a swipe sync file on a connection that the caller holds
// (the tracker's own, or a server's). The file is read as a stream twice,
// so memory does not grow with it: first every line is checked, and a file
// holding any line that is not a swipe stores nothing (a last line without
// its line end, which may be a swipe cut short into another one, is never
// stored: when it is the file's only fault the file's whole lines are
// stored and it is named as not stored); then the swipes are
// recorded in one transaction, so a failure stores nothing: grouped by
// member and day in stretches of the file, each day's rows read once and
// written once by the recorder's rules (RosterBatch), which leaves the
// database as one RosterWriter::store a swipe in file order would. A staff
// field is a UserID or a card identifier: a UserID stands for its own
// member, even when the member's card is empty or another member's too. A
// swipe already stored is not stored again, and every swipe not stored is
// counted and named. The import takes the roster writers' turn for its
// whole transaction (RosterWriter::takeTurn), waiting up to writerWaitMs
// for another program that is writing, on either backend. It never raises:
// the summary says what happened.
//
// With afterLine, the lines up to that one (numbered from 1, header and
// blank lines counted) are passed over unread, as if the file began after
// them: the door takes up only what it had not settled of an earlier run's
// file, and the lines among them it names unsettled. With settleAs (a door's
// file: the door's catch-up, or a person's import), the import reads the
// file's mark again once it holds the writers' turn, passes over the lines
// settled meanwhile (by the running door, or another import), and records
// what it stored settled in the same transaction (DoorSettled::settle), so
// neither the door nor a later start or import stores those lines again,
// whatever the office removes since.
class SwipeFileImport
{
public:
    static constexpr int writerWaitMs = 10 * 60 * 1000;

    struct SettleAs
    {
        QString fileName; // in the door's folder
        QString door;     // DoorSettled::doorOf
        // The door's own catch-up of a file no door writes any more: settled
        // to its last line, a torn one included. Else (a person's import of
        // a door's file, which may still grow) the lines it stored.
        bool toEnd = true;
        // How long its transaction waits for another program's writing.
        int writerWait = writerWaitMs;
        // The file's key (DoorSettled::fileKey); empty: from its first
        // swipe line. Given for a piece of the file that begins later.
        QString fileKey;
        // A person's import (or the synchroniser's) takes up the lines of
        // cards no staff member held when the door read them too, looked up
        // by card alone, so a card registered since gets its swipes.
        bool unknownCards = false;
        // Set when the door stops: the catch-up line by line leaves the
        // lines after the one under way waiting. Given, the whole file's
        // road (run) writes in stretches of about a fifth of a second and
        // commits them in pieces, each settled with the mark in its own
        // transaction, at a stop and every second: a stop leaves the lines
        // after its stretch under way waiting (untriedLines), and what the
        // pieces stored stands when a later piece fails.
        const std::atomic<bool> *stop = nullptr;
        // Lines up to the take-up's first that the door recorded as unknown
        // cards' while it could not use the marks (BlindRecords): named so
        // when the mark moves past them, for a person's import.
        QList<qint64> unknownBefore;
        // The file's first line that the import reads: a piece of the file
        // that begins later (DoorSettled::Settling::from); 0, its start.
        qint64 from = 0;
        // Lines the door wrote by a card's text that no member held when it
        // read them (its records beside the list): looked up by their card
        // alone, as a mark's unknown lines are, so a text that became a
        // member's UserID since is never booked to that member.
        QList<qint64> byCard{};
    };

    static SwipeImportSummary run(db::Connection &connection, const QString &path,
                                  qint64 afterLine = 0, const SettleAs *settleAs = nullptr,
                                  const QList<qint64> &unsettled = {});
    // A person's import of a file (Rotavo <file>.sync): a door's file that
    // the database's marks know (DoorSettled, by its name and its first swipe
    // line) is imported past what the door settled, its unsettled lines
    // included, and the summary says how many swipes were passed over, so a
    // swipe the office removed since is not brought back; any other file is
    // imported whole. What it stores of a door's file (one the marks know,
    // or named as a door names its files) is recorded settled in the file's
    // mark, so the door does not store it again, running or at its next
    // start. Where the database refuses the door's file's transaction while
    // it answers (a trigger refusing one member's rows), outside a caller's
    // transaction, it is taken up line by line (runEachLine): every other
    // line stored and settled, the refused ones named and left unsettled.
    // fileKey, when given, is the door's file's key (DoorSettled::fileKey of
    // its first swipe line) for a piece of that file whose first swipe line
    // is not the file's (a synchroniser's piece sent as the file grew, the
    // lines before it blank): the piece moves the mark on only from the line
    // before its own first one, so a mark that stopped before a line of an
    // earlier piece (an unknown card's, on a table before the owner's
    // upgrade) stays there, and the piece's swipes are stored all the same.
    // door names who settles for a person reading the marks
    // (DoorSettled::doorOf the file's folder by default).
    static SwipeImportSummary runPastMarks(db::Connection &connection, const QString &path,
                                           const QString &fileKey = QString(),
                                           const QString &door = QString());
    // The door's catch-up once the whole file's transaction failed while the
    // database answered: the file read once, each line stored (or refused)
    // in a transaction of its own with its settling (DoorSettled::settle),
    // so a line the database fails waits alone, named unsettled in the mark
    // once a later line moves it past, and every other is stored. Lines
    // after failures that took longer than giveUpMs in all are not tried;
    // they stay after the mark. A person's import of a door's file past the
    // marks falls back to it likewise (runPastMarks); any other file's
    // import stays all or nothing (run).
    static SwipeImportSummary runEachLine(db::Connection &connection, const QString &path,
                                          qint64 afterLine, const SettleAs &settleAs,
                                          const QList<qint64> &unsettled, int giveUpMs);
    // What a message quotes of a database's failure: its first line, spelled
    // out; the lines after it name the statement tried.
    static QString databaseWords(const QString &error);
};

} // namespace qelm
