#pragma once

#include "swipefileimport.h"
#include "syncfilewriter.h"
#include "unstoredledger.h"

#include <functional>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <optional>

class QThread;

namespace qelm {

namespace db {
class Connection;
}

// The card readers' road into the database, so that the readers never wait
// for it: a swipe is stamped with the moment its line was read, written at
// once to the queue's own sync file and queued; a thread of its own, on a
// connection of its own to the recorder's database (curCNNString), stores
// the queued swipes in the order they were read, by RosterWriter's rules,
// waiting as long as an import may for another program that holds the
// writers' turn. A swipe is never lost: it stands in the sync file before it
// is queued.
//
// While the database cannot be reached (a server stopped, a file gone), the
// swipe at the head of the queue and every one behind it wait, and are
// tried again every retryInterval until the database answers; then they are
// stored in order, each once (RosterWriter's no-doubles rule, so one whose
// storing reached the database before the connection broke is not stored
// again). Only the database's answers about the swipe itself (an unknown
// card, a full day) give it up; it stays in the sync file.
//
// A swipe the database fails to store while it answers (a deadlock, a
// timeout, a trigger, a full disk on the server, another program holding
// the writers' turn past writerWaitMs) is not given up: it is tried again
// at the head of the queue a few times, retryInterval apart, as such causes
// pass; then, within asideWithinMs, it is set aside, unsettled, so that the
// swipes behind it are stored meanwhile, and tried again after a later
// swipe is stored (retryInterval after its last try at the soonest), while
// the queue has nothing else to do (every 30 retryIntervals), and at the
// latest by the next start; each swipe set aside is tried on its own, so
// one the database keeps failing holds no other. It is counted among those
// that wait and said (noted). One whose line could not
// be written (a full disk here) cannot be set aside, as no file brings it
// back: it waits at the head, and is offered again every retryInterval
// until it is stored.
//
// The queue's sync file is listed (UnstoredLedger) before its first swipe,
// and each swipe settled (stored, or refused by an answering database) moves
// the file's settled line on: in the database, in the transaction that
// stores or refuses it (DoorSettled, with the lines set aside named
// unsettled), and then in the list, which stops before the first line set
// aside, and before an unknown card's line, that no mark names yet (the
// next swipe stored names it, settled or waiting): neither says a line
// settled that the database has not recorded, and a start on the list
// alone (the door's login no longer allowed the marks) takes up nothing
// stored after a line the mark keeps. A door that keeps no marks moves its
// list past an unknown card's line, and stays before a line set aside. A run that ends, or is killed at any moment, with
// swipes not settled leaves them after that line or named unsettled, and
// the next queue that claims the folder takes up exactly those lines of
// each earlier file (SwipeFileImport from the line after the later of the
// list's line and the database's, and the unsettled lines, recording the
// file settled in its own transactions, a stop looked for between their
// stretches; where the database fails that transaction while it
// answers, line by line, so a line it fails waits alone and the file stays
// listed for it), on its thread and before this run's swipes: a swipe
// stored before, and maybe removed by the office since, is never brought
// back, whatever became of the list. Where the database keeps the marks but
// the door's login may not read and write them, the start takes up nothing
// of the earlier files (another road may have stored their lines and the
// office removed some since): they stay listed, and are said with the grant
// that mends it. What such a door settles stays listed too, for the marks
// never learnt it: the first start that may use them records each listed
// file's mark up to the last line the door's records beside its list name
// (RecordsInMarks, BlindRecords), never from the list's line alone,
// and a swipe stored once the right is given mid-run moves its own file's
// mark past those lines, so a person's import after the grant brings back
// nothing the office removed. A list that cannot take the file (a
// full disk) is tried again at each swipe and at the end, and said (noted).
// Reading the list and the files, and importing them, never holds up
// submit: a card's line is written whatever the catch-up does.
//
// One queue keeps a folder's list at a time (claim): a second door on the
// folder is told which one runs, and takes up no file of the other's.
//
// Two swipes of a card within one second are two swipes: the second one
// carries its ordinal (SyncSwipe), so neither the database nor an import of
// the sync file takes it for the first.
//
// The sync line names the member by UserID when the queue knows the card's
// holder, else by the card. The thread reads the holders and the members'
// UserIDs on connecting, and again while it runs (half a minute apart,
// between swipes, and after a card no member holds), so a member a site's
// own import adds meanwhile is known within that time; submit never waits
// for that reading. Until the first reading no card can be told from a
// member's UserID: a card read before it waits in memory (counted in
// pending) for that reading, which the thread does first, and is then
// refused or written in the order read, with its read time and ordinal.
// Where the first reading fails (the database cannot be reached at the
// start) they are written as they are, the reading after naming any line
// whose text is a UserID (nowAUserId).
class SwipeQueue : public QObject
{
    Q_OBJECT

public:
    explicit SwipeQueue(QObject *parent = nullptr);
    // Stops the thread (stop()).
    ~SwipeQueue() override;

    // Why a swipe was not stored.
    enum class Refusal {
        None,        // stored
        UnknownCard, // no staff member holds the card
        DayFull,     // the member's day holds every swipe it can
        Failed,      // the database refused it (error)
    };
    struct Outcome
    {
        quint64 ticket = 0;
        QDateTime readAt;
        bool stored = false; // in the database (or there already)
        QString name;        // the member's UserRealName when stored
        QString error;       // the database's failure; empty for an unknown card
        Refusal refusal = Refusal::None;
        bool inSyncFile = false; // its line stands in the sync file
    };
    // An earlier run's sync file taken up after a claim.
    struct Earlier
    {
        QString path;
        qint64 swipes = 0;    // the swipes it holds that were not settled
        qint64 afterLine = 0; // its lines up to this one were settled
        qint64 lastLine = 0;  // its last line: settled once it is taken up
        QList<qint64> unsettled; // its lines up to afterLine not settled
        QString fileKey;         // DoorSettled's; empty: no swipe line
    };
    static constexpr int defaultRetryMs = 1000;
    // How long one try of a swipe (or of the catch-up's transaction) waits
    // for another program's writing of the database, all its lock waits
    // included.
    static constexpr int writerWaitMs = 2000;
    // The time a swipe the database fails while it answers is tried before
    // it is set aside: two rounds a retry interval apart, each of two tries
    // that wait up to writerWaitMs (nine seconds by default).
    int asideWithinMs() const { return 4 * writerWaitMs + m_retryMs; }
    // How often the running thread reads the holders and UserIDs again.
    static constexpr int defaultStaffRefreshMs = 30000;
    void setStaffRefreshInterval(int ms) { m_staffRefreshMs = ms; }

    // Takes the sync file folder (modRtvCore::syncFolder) for this queue's
    // door: its list of unstored swipes and the earlier runs' files in it.
    // False, with why, when another running door holds it; the queue then
    // records all the same, its file unlisted. submit claims by itself when
    // nobody did.
    bool claim(QString *why = nullptr);
    bool claimed() const;
    // Records a card line read at readAt with swipe code `code`; answers the
    // swipe's ticket. A sync file that cannot be written is reported as a
    // "Swipe Error" at once; the swipe is queued all the same. A card that
    // reads as a UserID (readsAsUserId, or a member's UserID as the holders
    // were last read) is no card: said (noted), neither written nor queued;
    // ticket 0. A line written by its card's text that a later reading
    // finds to be a member's UserID is said (noted) with its file and line.
    // Before the thread first read the staff, a card that has no UserID's
    // form waits for that reading (its ticket answered now); refused then,
    // it is said (noted) and its ticket has no outcome.
    quint64 submit(const QString &card, int code, const QDateTime &readAt);
    // Whether a card read has the form of a UserID: a GUID of hexadecimal
    // digits 8-4-4-4-12, in any case, with or without its braces, blanks
    // around it dropped as a sync file's reader drops them. Every road that
    // reads a sync file takes a line's identifier for a member's UserID
    // first (RosterWriter::memberFor), so such a card's line would book the
    // swipe to that member.
    static bool readsAsUserId(const QString &card);
    // Connects now (on the thread) to the recorder's database and reads the
    // cards' holders, so the first swipe's line names its member too; a
    // failure is met again, and reported, by the first swipe.
    // The first time after a claim, the thread also reads the folder's list
    // and takes up the earlier runs' files with swipes not settled, to be
    // stored before this run's (earlierFound says which).
    void connectNow();
    // The sync file this queue writes; empty before its first swipe.
    QString syncFile() const { return m_syncFile; }
    // The holders have been read since the last connectNow (or swipe).
    bool knowsHolders() const;
    // Swipes read but not yet stored (or given up), those set aside, those
    // waiting for the first reading of the staff and those of earlier runs'
    // files included: while the database has not yet answered at a start,
    // the earlier files' as the list tells them.
    qsizetype pending() const;
    // The database could not be reached at the last try.
    bool away() const { return m_away; }
    // How long to wait before trying an unreachable database again.
    void setRetryInterval(int ms) { m_retryMs = ms; }
    int retryInterval() const { return m_retryMs; }
    // Swipes a stop leaves in one sync file, not yet stored in the database.
    struct Waiting
    {
        QString path;
        qint64 swipes = 0;
        bool thisRun = false; // this run's file; else an earlier run's
        // The next start takes it up: it is listed (an earlier run's file
        // is; this run's once the list took it).
        bool takenUp = true;
        // What stores them.
        enum class Until {
            // Taken up: the next start stores them (or, not listed, an
            // import of the file).
            Stored,
            // Lines of cards no staff member held: stored once the card is
            // given to its member, by the next start (which asks again) or
            // a person's import.
            CardGiven,
            // The door's login may not use the database's marks: no start
            // takes them up, nor does an import store them, until it may.
            RightGiven,
            // The list's count, the database's marks not read in this run:
            // at most so many wait (another road may have stored some), and
            // the next start stores those that do.
            MarksRead,
        };
        Until until = Until::Stored;
    };
    // Ends the thread: a wait for another program is given up, and the
    // swipes not yet stored stay in their sync files. Answers each file
    // with swipes that wait (this run's first, its unknown cards' lines
    // apart, then the earlier runs' not yet taken up and those taken up but
    // for lines the database failed), each with what stores them (until);
    // swipes in no sync file are named (noted). Cards read before the
    // first reading of the staff are given that reading a moment
    // (writerWaitMs), then written or refused as submit does. A card
    // submitted after the stop is taken no more: no file is made, and it
    // is named (noted).
    QList<Waiting> stop();

signals:
    // A swipe's outcome, in the order the swipes were read; a failure was
    // reported as a "Swipe Error" before.
    void recorded(const qelm::SwipeQueue::Outcome &outcome);
    // Another program holds the writers' turn and queued swipes wait for it
    // (true), or the wait is over (false).
    void waitingChanged(bool waiting);
    // The database cannot be reached (true, with why): the swipes wait and
    // are tried again; or it answers again (false).
    void awayChanged(bool away, const QString &why);
    // The earlier runs' files found with swipes not settled, to be stored now.
    void earlierFound(const QList<qelm::SwipeQueue::Earlier> &files);
    // An earlier run's sync file was imported (its summary; inDatabase of
    // its swipes are in the database now, notStored were not stored and the
    // summary names them), or could not be (stored false): then it stays
    // listed for the next start to take up again (listed: it could not be
    // read now, or the database failed its import while it answered; the
    // summary's last paragraph says so), or it is left to a person.
    void earlierSettled(const QString &file, bool stored, const QString &summary, qint64 inDatabase,
                        qint64 notStored, bool listed);
    // Something of the folder's list was dropped or replaced, a file could
    // not be listed, or a link stood where the door's lock or new sync file
    // goes (replaced, or passed over, never written through): one message.
    void noted(const QString &text);
    // pending() changed.
    void pendingChanged();

private:
    struct Queued
    {
        quint64 ticket;
        QString card;
        int code;
        QDateTime readAt;
        SyncSwipe line;
        QString userId; // the holder the line names; empty when unknown then
        QString connectionString;
        qint64 fileLine = 0;  // its line in the sync file; 0 when not written
        qint64 fileBytes = 0; // where that line ends
        QString fileKey;      // the sync file's (DoorSettled)
    };
    void work();
    // Writes a card's line and queues it, or refuses a card that reads as a
    // UserID (ticket 0); submit's road once the staff's UserIDs were read.
    quint64 take(quint64 ticket, const QString &card, int code, const QDateTime &readAt,
                 const QString &connectionString);
    // The cards read before the first reading of the staff, taken in the
    // order read once it is over (on the reading side).
    void takeEarly();
    // On the thread: the first reading of the staff is over (read, or it
    // failed while cards wait for it); the cards waiting are taken.
    void firstReadingOver(bool read);
    void reviewLedger(UnstoredLedger &ledger);
    // Takes the list's files with the database's marks; false when the
    // database cannot be reached (tried again later).
    bool consultLedger(UnstoredLedger &ledger, const QString &connectionString);
    void holdUnmarked(UnstoredLedger &ledger, const QString &name);
    void marksLearn(UnstoredLedger &ledger, const Earlier &earlier);
    void recordTakenUp(UnstoredLedger &ledger, const Earlier &earlier,
                       const SwipeImportSummary &summary);
    // The swipe's line is settled (its mark in the database already, or,
    // without the marks, its fate recorded beside the list): the list
    // follows.
    void settle(const Queued &swipe, const Outcome &outcome, UnstoredLedger *ledger);
    // The line the list may say: never one set aside, nor an unknown card's,
    // that no mark names.
    qint64 listLine() const;
    // The unknown cards' and the set aside lines up to settledTo that the
    // mark recorded in the swipe's transaction names (settled, or waiting):
    // the list need not stay before them.
    void takeNamed(const DoorSettled::Mark &recorded, qint64 settledTo);
    // Says text (noted), from the thread, and that pending() may differ.
    void note(const QString &text);
    // A swipe that failed while the database answers: set aside, and said.
    void setAside(const Queued &swipe, const QString &error);
    // Tries each swipe set aside again, in order; false when any still
    // fails.
    bool retryAside(UnstoredLedger *ledger);
    QString door() const;
    // Tries again to list this run's file; says how it went.
    void listOwnFile();
    Outcome store(const Queued &swipe);
    // Another program's writing holds the swipe back (waitingChanged), on
    // the thread; said once until the swipe's try ends.
    void sayWaiting();
    void connectTo(const QString &connectionString);
    // Reads the holders and UserIDs through c, and says each line written
    // by a card's text that is a member's UserID now.
    void readStaff(db::Connection &c);
    // readStaff on the thread's open connection; a failure waits for the
    // next swipe, which meets the database anyway.
    void refreshStaff();
    // The words for card's lines that read as a member's UserID now.
    QString nowAUserId(const QString &card, const QList<qint64> &lines) const;
    // An unknown card's line that reads as a member's UserID now is named in
    // the file's mark at once, not with the next swipe stored: a start after
    // a stop meanwhile would take it up as that member's line.
    void markLateLines(UnstoredLedger *ledger);
    // Opens the database afresh; false, with why, when it cannot be reached.
    bool reachable(const QString &connectionString, QString &why);
    void goAway(const QString &why);
    // Runs a read of the database; where it fails, the door goes away,
    // saying why, and false.
    bool readOrGoAway(const std::function<void()> &read);
    // Keeps a swipe in no sync file that the database refused, for the next
    // try; said once until a swipe is settled.
    void keepUnfiled(const Queued &swipe, const QString &why);
    void cameBack();
    void catchUp(const Earlier &earlier, const QString &connectionString, UnstoredLedger *ledger);
    // Imports what waits of an earlier run's file, read through fd: the whole
    // in one transaction, else line by line. answers: the database answered.
    SwipeImportSummary takeUp(const Earlier &earlier, int fd, const QString &connectionString,
                              bool *answers, QString *why, UnstoredLedger *ledger);
    // Takes up again the earlier files with lines the database failed alone;
    // false when any still waits.
    bool retryEarlier(UnstoredLedger *ledger);
    // What of an earlier file still waits by its mark as the database keeps
    // it now; nothing when the mark settles it all.
    std::optional<Earlier> stillWaiting(const Earlier &earlier);
    void deliver(const Outcome &outcome);

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QQueue<Queued> m_queue;
    QList<Earlier> m_earlier;                 // earlier runs' files, oldest first
    qsizetype m_earlierNext = 0;              // the first not yet taken up
    qint64 m_earlierSwipes = 0;               // the swipes of those left
    QList<Earlier> m_earlierAgain; // taken up but for lines that wait (swipes: those)
    QList<Earlier> m_earlierListed; // the list's files, till the marks' (for stop)
    // Earlier files not taken up: the login may not use the marks kept.
    QList<Earlier> m_earlierHeld;
    qint64 m_earlierHint = 0;                 // the list's count of them, till the marks'
    QList<Queued> m_aside;                    // failed while the database answered
    QString m_earlierConnection;              // the database they go to
    std::unique_ptr<UnstoredLedger> m_ledger; // while the folder is claimed
    bool m_claimTried = false;
    bool m_reviewPending = false; // the thread is to read the list
    bool m_reviewed = false;
    bool m_consultPending = false; // and then take it with the database's marks
    // The reading side's sync file and its lines so far.
    SyncFileWriter m_sync;
    QString m_syncFile;
    QString m_syncName;
    QString m_syncKey; // its first swipe line's key (DoorSettled)
    qint64 m_syncLines = 0;
    bool m_listPending = false;           // the list could not take the file yet
    QString m_door;                       // DoorSettled::doorOf the folder
    // The thread's: the line the list may say of this run's file.
    std::atomic<qint64> m_settledLine{0};
    // The thread's: its last settled line, where it ends, and the lines set
    // aside (ascending).
    qint64 m_markLine = 0;
    qint64 m_markBytes = 0;
    QList<qint64> m_asideLines;
    // The thread's: lines of unknown cards not yet named in the mark
    // (ascending), and whether the last swipe tried had its file marked.
    QList<qint64> m_unknownLines;
    // Those the mark names waiting (a table without UnknownLines names them
    // so), which the next start takes up from the mark.
    QList<qint64> m_unknownWaiting;
    // The lines set aside that the mark names waiting.
    QSet<qint64> m_asideNamed;
    bool m_marking = false;
    // The thread's: the last swipe tried was settled without the marks the
    // database keeps (the door's login may not use them: m_blind; or the
    // database has no tblDoorSettled before its owner's upgrade), so what
    // became of it is recorded beside the list; this run's lines so settled
    // that no mark holds yet (ascending), and those of them refused as no
    // member's card.
    bool m_blind = false;
    bool m_recording = false;
    QList<qint64> m_blindLines;
    QList<qint64> m_blindUnknown;
    // The marks hold this run's file's lines up to this one, settled while
    // blind: their records beside the list go (0: none to drop).
    qint64 m_fatesMarkedTo = 0;
    // The first line of this run's file whose record beside the list could
    // not be written (0: none): the list stays before it.
    qint64 m_unrecordedLine = 0;
    QString m_markKey; // the thread's: this run's file's key, once a line is settled
    // Cards read before the staff was first read, in the order read.
    struct Early
    {
        quint64 ticket;
        QString card;
        int code;
        QDateTime readAt;
        QString connectionString;
    };
    QList<Early> m_early;
    // The first reading of the staff: not yet over, done, or failed while
    // cards waited for it (they were written unchecked). Told stop too.
    enum class FirstReading { Pending, Read, Failed };
    FirstReading m_firstReading = FirstReading::Pending;
    QWaitCondition m_firstReadingOver;
    // Card (folded) -> UserID of its one holder, read by the thread.
    QHash<QString, QString> m_holders;
    // Every member's UserID (folded), read with the holders.
    QSet<QString> m_userIds;
    // This run's lines written by the card's text (no holder known then):
    // card (folded) -> the card as read, and its lines; a card whose text
    // a reading finds to be a UserID is said once and dropped.
    struct CardLines
    {
        QString card;
        QList<qint64> lines;
    };
    QHash<QString, CardLines> m_cardLines;
    // Lines of those said: their text is a member's UserID now.
    QSet<qint64> m_lateLines;
    // The thread's: when it reads the staff again.
    QDeadlineTimer m_staffAt;
    std::atomic<bool> m_stopping{false};
    QString m_connectPending; // a connectNow's database, for the thread
    QString m_database;       // the last connectNow's database
    bool m_holdersRead = false;
    QThread *m_thread = nullptr;
    std::unique_ptr<db::Connection> m_connection; // the thread's own
    QString m_connectedTo;
    bool m_waiting = false;      // the thread's view
    bool m_unfiledWaits = false; // the thread's: a swipe in no file waits
    std::atomic<bool> m_away{false};
    std::atomic<int> m_retryMs{defaultRetryMs};
    std::atomic<int> m_staffRefreshMs{defaultStaffRefreshMs};

    // The reading side's: ordinals within the second last read.
    quint64 m_nextTicket = 1;
    QString m_second;
    QHash<QString, int> m_ordinals;
};

} // namespace qelm

Q_DECLARE_METATYPE(qelm::SwipeQueue::Outcome)
Q_DECLARE_METATYPE(qelm::SwipeQueue::Earlier)
