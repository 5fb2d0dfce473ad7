#include "swipequeue.h"

#include "clsrtvcore.h"
#include "doorsettled.h"
#include "failpoint.h"
#include "recordsinmarks.h"
#include "modrtvcore.h"
#include "rosterwriter.h"
#include "swipefileimport.h"
#include "syncfilereader.h"
#include "unstoredledger.h"

#include "datefunctions.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/showntext.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace qelm {

namespace {

QString folded(const QString &card)
{
    return card.toLower();
}

// Rounds of a swipe that fails while the database answers before it is set
// aside for the swipes behind it (each round tries it twice, the second
// time on a connection opened afresh).
constexpr int headRounds = 2;
// While nothing else is to be done, the swipes set aside are tried again
// this many retry intervals apart (half a minute by default), so that a
// door left alone overnight stores them once the database takes them.
constexpr int asideIdleRounds = 30;


} // namespace

SwipeQueue::SwipeQueue(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<SwipeQueue::Outcome>();
    qRegisterMetaType<SwipeQueue::Earlier>();
    qRegisterMetaType<QList<SwipeQueue::Earlier>>();
    m_thread = QThread::create([this] { work(); });
    m_thread->setObjectName(QStringLiteral("SwipeQueue"));
    m_thread->start();
}

SwipeQueue::~SwipeQueue()
{
    stop();
}

bool SwipeQueue::claim(QString *why)
{
    if (claimed())
        return true;
    m_claimTried = true;
    auto ledger = std::make_unique<UnstoredLedger>(modRtvCore::syncFolder());
    QStringList claimNotes;
    const bool taken = ledger->claim(why, &claimNotes);
    for (const QString &note : std::as_const(claimNotes))
        emit noted(note);
    if (!taken)
        return false;
    // A file written while another door held the folder is listed now, from
    // what is settled of it: a swipe settled meanwhile may be tried again
    // at the next start, which stores nothing twice.
    if (m_sync.isOpen()) {
        QStringList notes;
        try {
            ledger->add(m_syncName, std::max<qint64>(2, m_settledLine), &notes);
        } catch (const VbError &e) {
            m_listPending = true;
            notes << e.description()
                         + QStringLiteral(" It is tried again at each swipe and when the "
                                          "Glimmet ends.");
        }
        for (const QString &note : std::as_const(notes))
            emit noted(note);
    }
    QMutexLocker lock(&m_mutex);
    m_door = DoorSettled::doorOf(ledger->folder());
    m_ledger = std::move(ledger);
    if (!m_reviewed && !m_database.isEmpty()) {
        m_reviewPending = true;
        m_earlierConnection = m_database;
        m_wake.wakeAll();
    }
    return true;
}

bool SwipeQueue::claimed() const
{
    QMutexLocker lock(&m_mutex);
    return m_ledger != nullptr;
}

void SwipeQueue::connectNow()
{
    const QString database = modRtvCore::connectionString();
    QMutexLocker lock(&m_mutex);
    // The earlier runs' files go to the database named first.
    if (m_ledger && !m_reviewed && !m_reviewPending && !database.isEmpty()) {
        m_reviewPending = true;
        m_earlierConnection = database;
    }
    m_connectPending = database;
    m_database = database;
    m_holdersRead = false;
    m_wake.wakeAll();
}

bool SwipeQueue::knowsHolders() const
{
    QMutexLocker lock(&m_mutex);
    return m_holdersRead;
}

qsizetype SwipeQueue::pending() const
{
    QMutexLocker lock(&m_mutex);
    return m_early.size() + m_queue.size() + m_aside.size() + m_earlierSwipes;
}

QList<SwipeQueue::Waiting> SwipeQueue::stop()
{
    if (!m_thread)
        return {};
    // Cards read before the first reading of the staff: that reading is the
    // thread's first job, given a moment; then they are written or refused
    // as any card, and their lines wait with the others. A reading that has
    // not come by then (a database that does not answer) leaves them
    // written unchecked, as when it fails, rather than lost with the run.
    {
        QMutexLocker lock(&m_mutex);
        const QDeadlineTimer enough(writerWaitMs);
        while (!m_early.isEmpty() && m_firstReading == FirstReading::Pending
               && m_firstReadingOver.wait(&m_mutex, enough)) {
        }
        if (m_firstReading == FirstReading::Pending && !m_early.isEmpty())
            m_firstReading = FirstReading::Failed;
    }
    takeEarly();
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    qint64 left = 0;
    qint64 unknown = 0;
    QStringList unfiled;
    QList<Waiting> earlier;
    // A door whose login may not use the database's marks takes up nothing
    // of its files at its next start either, nor may an import store them,
    // until the right is given (consultLedger).
    const bool rightWanted = m_blind || !m_earlierHeld.isEmpty();
    const Waiting::Until stored = rightWanted ? Waiting::Until::RightGiven : Waiting::Until::Stored;
    {
        QMutexLocker lock(&m_mutex);
        // Those set aside all stand in this run's sync file. So do the
        // lines of cards no member held that no mark names yet (the list
        // stays before them) or that the mark names as waiting (a
        // tblDoorSettled without UnknownLines): the next start asks the
        // database about them again, which stores them only once the card
        // is a member's; said apart.
        left = m_aside.size();
        unknown = m_unknownLines.size() + m_unknownWaiting.size();
        for (const Queued &swipe : std::as_const(m_queue)) {
            if (swipe.fileLine > 0)
                ++left;
            else
                unfiled << QStringLiteral("%1 at %2")
                               .arg(shownText(swipe.card),
                                    swipe.readAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        }
        m_queue.clear();
        m_aside.clear();
        // The earlier runs' files: before the database's marks were read,
        // as the list counts them, which is all it can say (the marks may
        // hold lines another road or an earlier catch-up stored), never
        // added to a count the marks gave; else those not yet taken up
        // (one a stop cut off mid-way with what it left), those taken up
        // but for lines the database failed, and those a login that may not
        // use the marks left waiting. All stay listed.
        const auto add = [&earlier](const QList<Earlier> &files, Waiting::Until until) {
            for (const Earlier &file : files)
                if (file.swipes > 0)
                    earlier.append({file.path, file.swipes, false, true, until});
        };
        if (m_consultPending) {
            add(m_earlierListed, Waiting::Until::MarksRead);
        } else {
            add(m_earlier.mid(m_earlierNext), stored);
            add(m_earlierAgain, stored);
            add(m_earlierHeld, Waiting::Until::RightGiven);
        }
    }
    // Swipes no file holds end with the run: named, so a person can enter
    // them.
    if (!unfiled.isEmpty())
        emit noted(QStringLiteral("%1 swipe(s) read stand in no sync file and were not stored "
                                  "in the database; nothing brings them back: %2.")
                       .arg(unfiled.size())
                       .arg(unfiled.join(QStringLiteral("; "))));
    // This run's file is taken up by the next start when the list holds it
    // (a list that could not take it, or another door's, does not).
    const bool ownListed = m_ledger && m_sync.isOpen() && m_ledger->listed(m_syncName);
    // The files all settled that this run's start found in the marks leave
    // the list; this run's file stays listed, settled or not, and so do
    // earlier runs' files not taken up or settled in this run, for the next
    // start to take up from the marks of the database it then uses.
    if (m_ledger) {
        m_ledger->close(m_syncLines);
        QMutexLocker lock(&m_mutex);
        m_ledger.reset();
    }
    m_sync.close();
    QList<Waiting> waiting;
    if (left > 0)
        waiting.append({m_syncFile, left, true, ownListed, stored});
    if (unknown > 0)
        waiting.append({m_syncFile, unknown, true, ownListed, Waiting::Until::CardGiven});
    return waiting + earlier;
}

quint64 SwipeQueue::submit(const QString &card, int code, const QDateTime &readAt)
{
    // The queue has stopped: its file is closed and its list let go, so a
    // line written now would stand in a file no start takes up. Nothing is
    // made or taken; the card is named, so a person can enter it.
    if (m_stopping) {
        emit noted(QStringLiteral("The swipe of %1 read at %2 came after the door stopped "
                                  "storing swipes: it stands in no sync file and was not "
                                  "stored in the database; nothing brings it back.")
                       .arg(shownText(card.trimmed()),
                            readAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
        return 0;
    }
    // A door that only reads cards takes its folder at the first card read.
    if (!m_claimTried) {
        QString why;
        if (!claim(&why))
            MsgBox(why
                       + QStringLiteral("\n\nThis Glimmet's own sync file is not listed there: "
                                        "swipes of it not stored when it ends stay in it for "
                                        "an import."),
                   vbOKOnly);
    }
    // Until the staff's UserIDs are first read, a member's UserID of no
    // GUID's form (E1042) cannot be told from a card: the card waits for
    // that reading, and so does every card read after it, so that all are
    // written in the order read, with their ordinals of a second. One of a
    // GUID's form is refused at once, as after the reading.
    const QString connectionString = modRtvCore::connectionString();
    if (!readsAsUserId(card)) {
        bool early = false;
        {
            QMutexLocker lock(&m_mutex);
            early = m_firstReading == FirstReading::Pending || !m_early.isEmpty();
            if (early) {
                m_early.append({m_nextTicket, card, code, readAt, connectionString});
                m_wake.wakeAll();
            }
        }
        if (early) {
            emit pendingChanged();
            return m_nextTicket++;
        }
    }
    return take(m_nextTicket++, card, code, readAt, connectionString);
}

void SwipeQueue::takeEarly()
{
    bool taken = false;
    for (;;) {
        Early early;
        {
            QMutexLocker lock(&m_mutex);
            if (m_early.isEmpty() || m_firstReading == FirstReading::Pending)
                break;
            early = m_early.takeFirst();
        }
        taken = true;
        take(early.ticket, early.card, early.code, early.readAt, early.connectionString);
    }
    // One refused leaves the count smaller.
    if (taken)
        emit pendingChanged();
}

void SwipeQueue::firstReadingOver(bool read)
{
    QMutexLocker lock(&m_mutex);
    if (m_firstReading == FirstReading::Read || (!read && m_early.isEmpty()))
        return;
    m_firstReading = read ? FirstReading::Read : FirstReading::Failed;
    m_firstReadingOver.wakeAll();
    if (!m_early.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { takeEarly(); }, Qt::QueuedConnection);
}

quint64 SwipeQueue::take(quint64 ticket, const QString &card, int code, const QDateTime &readAt,
                         const QString &connectionString)
{
    // A card that reads as a member's UserID would be that member's swipe
    // to every reader of the sync file: refused here, before its line.
    const QString read = card.trimmed();
    bool userIdRead = readsAsUserId(read);
    if (!userIdRead) {
        QMutexLocker lock(&m_mutex);
        userIdRead = m_userIds.contains(folded(read));
    }
    if (userIdRead) {
        emit noted(QStringLiteral("The card read at %1 (%2) has the form of a staff member's "
                                  "UserID, which no card has: it is not taken as a card, and "
                                  "was neither stored nor written to the sync file.")
                       .arg(readAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                            shownText(card)));
        return 0;
    }
    Queued swipe;
    swipe.ticket = ticket;
    swipe.card = read;
    swipe.code = code;
    swipe.readAt = readAt;
    swipe.connectionString = connectionString;
    {
        QMutexLocker lock(&m_mutex);
        swipe.userId = m_holders.value(folded(swipe.card));
    }
    swipe.line.identifier = swipe.userId.isEmpty() ? swipe.card : swipe.userId;
    swipe.line.dayNumber = qint32(DateFunctions::dayZero().daysTo(readAt.date()));
    swipe.line.time = readAt.time().toString(QStringLiteral("HH:mm:ss"));
    swipe.line.code = code;
    // The second's swipes of one card and code are counted, so a second one
    // is not taken for the first. Counted by the card read, not by the
    // identifier its line carries: the holders may become known between two
    // swipes of a second (the thread reads them meanwhile), and the one
    // named by its card and the one named by UserID are still one member's
    // first and second.
    const QString second = QStringLiteral("%1 %2").arg(swipe.line.dayNumber).arg(swipe.line.time);
    if (second != m_second) {
        m_second = second;
        m_ordinals.clear();
    }
    swipe.line.ordinal = ++m_ordinals[QStringLiteral("%1|%2").arg(code).arg(folded(swipe.card))];

    // In the sync file before anything waits for the database.
    try {
        if (!m_sync.isOpen()) {
            QString linksPassed;
            m_sync.create(modRtvCore::syncFolder(), readAt.date(), &linksPassed);
            if (!linksPassed.isEmpty())
                emit noted(linksPassed);
            m_syncFile = m_sync.path();
            m_syncName = QFileInfo(m_syncFile).fileName();
            m_syncLines = 2; // its header
            // Listed before its first swipe: a run killed with swipes not
            // yet stored leaves them for the next one.
            if (m_ledger) {
                QStringList notes;
                try {
                    m_ledger->add(m_syncName, m_syncLines, &notes);
                } catch (const VbError &e) {
                    // Said, and tried again at each swipe: the database's
                    // marks find the file meanwhile once a swipe of it is
                    // stored.
                    m_listPending = true;
                    notes << e.description()
                                 + QStringLiteral(" It is tried again at each swipe and when "
                                                  "the Glimmet ends; swipes of it not stored "
                                                  "meanwhile stay in it for an import.");
                }
                for (const QString &note : std::as_const(notes))
                    emit noted(note);
            }
        }
        failpoint("door-line-before");
        m_sync.append(swipe.line);
        swipe.fileLine = ++m_syncLines;
        swipe.fileBytes = m_sync.size();
        if (m_syncKey.isEmpty())
            m_syncKey = DoorSettled::fileKey(
                swipe.fileLine,
                QString::fromUtf8(SyncFileWriter::lineBytes(swipe.line).chopped(2)));
        // Marked in the database only by the door that keeps the folder.
        if (m_ledger)
            swipe.fileKey = m_syncKey;
    } catch (const VbError &e) {
        MsgBox(clsRtvCore::swipeError(clsRtvCore::numberedError(e)), vbOKOnly);
    }
    if (m_listPending)
        listOwnFile();

    // A line by the card's text is kept in mind: the thread's next reading
    // of the staff may find that text to be a UserID added meanwhile. Seen
    // here or there, whichever of the two comes second.
    QString late;
    {
        QMutexLocker lock(&m_mutex);
        if (swipe.userId.isEmpty() && swipe.fileLine > 0) {
            const QString key = folded(swipe.card);
            if (m_userIds.contains(key)) {
                late = nowAUserId(swipe.card, {swipe.fileLine});
                m_lateLines.insert(swipe.fileLine);
            } else {
                CardLines &written = m_cardLines[key];
                written.card = swipe.card;
                written.lines << swipe.fileLine;
            }
        }
        m_queue.enqueue(swipe);
        m_wake.wakeAll();
    }
    if (!late.isEmpty())
        emit noted(late);
    emit pendingChanged();
    return swipe.ticket;
}

bool SwipeQueue::readsAsUserId(const QString &card)
{
    // ASCII digits and letters alone: the forms a database's UserID column
    // matches without regard to case (SQLite's NOCASE, citext on
    // PostgreSQL).
    static const QRegularExpression guid(QRegularExpression::anchoredPattern(
        QStringLiteral("\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                       "[0-9A-Fa-f]{12}\\}?")));
    // Asked of every card the door reads: a text of another length (36
    // characters, a brace on either side or both) is none of them.
    const QString read = card.trimmed();
    if (read.size() < 36 || read.size() > 38)
        return false;
    return guid.match(read).hasMatch();
}

void SwipeQueue::listOwnFile()
{
    if (!m_ledger || !m_sync.isOpen())
        return;
    QStringList notes;
    try {
        m_ledger->add(m_syncName, std::max<qint64>(2, m_settledLine), &notes);
        m_listPending = false;
        notes << QStringLiteral("The sync file %1 is listed in %2 now.")
                     .arg(shownText(m_syncName),
                          QDir::toNativeSeparators(
                              QDir(m_ledger->folder()).filePath(UnstoredLedger::fileName())));
    } catch (const VbError &) {
        // Said once when it first failed; tried again at the next swipe.
    }
    for (const QString &note : std::as_const(notes))
        emit noted(note);
}

void SwipeQueue::work()
{
    QDeadlineTimer retryAt;
    // The head's rounds that failed while the database answered; while it is
    // tried again, the queue waits for retryAt as for an unreachable one.
    int headFailures = 0;
    // When those set aside are tried again while the queue idles; and, once
    // a later swipe is stored (asideDue), not before a retry interval after
    // their last try.
    QDeadlineTimer asideAt;
    QDeadlineTimer asideSoonest;
    // When an unknown card may have the staff read again.
    QDeadlineTimer unknownRefreshAt;
    bool asideDue = false;
    const auto triedAside = [&](bool all) {
        asideDue = false;
        asideSoonest.setRemainingTime(m_retryMs);
        if (!all)
            asideAt.setRemainingTime(qint64(m_retryMs) * asideIdleRounds);
    };
    for (;;) {
        Queued swipe;
        Earlier earlier;
        QString database;
        UnstoredLedger *ledger = nullptr;
        enum class Job { Connect, FirstStaff, Review, Consult, Staff, Earlier, Swipe, Aside };
        Job job = Job::Connect;
        bool asideNow = false;
        bool staffNow = false;
        bool firstStaff = false;
        bool connecting = false;
        {
            QMutexLocker lock(&m_mutex);
            for (;;) {
                if (m_stopping)
                    break;
                // The staff's UserIDs are read before anything else: cards
                // read meanwhile wait for them (submit).
                firstStaff = m_firstReading == FirstReading::Pending
                             && (!m_early.isEmpty() || !m_connectPending.isNull());
                if (firstStaff)
                    break;
                // Reading the list needs no database.
                if (m_reviewPending)
                    break;
                // The staff read again, between jobs, on the connection
                // the swipes use: never per swipe.
                staffNow = m_connection && m_staffAt.hasExpired();
                if (staffNow)
                    break;
                const bool work = !m_queue.isEmpty() || m_earlierNext < m_earlier.size()
                                  || m_consultPending || !m_connectPending.isNull();
                // An unreachable database, a head that failed or one that
                // no sync file holds is tried again when its time comes.
                const bool holding = m_away || headFailures > 0 || m_unfiledWaits;
                if (work && (!holding || retryAt.hasExpired()))
                    break;
                // Those set aside: after a later swipe was stored, and while
                // the queue has nothing else to do.
                const bool aside = (!m_aside.isEmpty() || !m_earlierAgain.isEmpty())
                                   && m_connectPending.isNull();
                asideNow = aside
                           && ((asideDue && asideSoonest.hasExpired())
                               || (!work && asideAt.hasExpired()));
                if (asideNow)
                    break;
                QDeadlineTimer until(QDeadlineTimer::Forever);
                if (holding && work)
                    until = retryAt;
                if (aside && asideDue)
                    until = std::min(until, asideSoonest);
                if (aside && !work)
                    until = std::min(until, asideAt);
                if (m_connection)
                    until = std::min(until, m_staffAt);
                m_wake.wait(&m_mutex, until);
            }
            if (m_stopping)
                break;
            ledger = m_ledger.get();
            if (firstStaff) {
                job = Job::FirstStaff;
                connecting = !m_connectPending.isNull();
                if (connecting)
                    std::swap(database, m_connectPending);
                else
                    database = m_early.constFirst().connectionString;
                if (database.isEmpty())
                    database = m_database;
            } else if (m_reviewPending) {
                job = Job::Review;
                m_reviewPending = false;
                m_reviewed = true;
            } else if (m_consultPending) {
                job = Job::Consult;
                database = m_earlierConnection;
            } else if (staffNow) {
                job = Job::Staff;
            } else if (asideNow) {
                job = Job::Aside;
            } else if (m_earlierNext < m_earlier.size()) {
                job = Job::Earlier;
                earlier = m_earlier.at(m_earlierNext);
                database = m_earlierConnection;
            } else if (!m_queue.isEmpty()) {
                job = Job::Swipe;
                swipe = m_queue.head();
                // Read before any database was named: the one named since.
                if (swipe.connectionString.isEmpty())
                    swipe.connectionString = m_database;
            } else {
                std::swap(database, m_connectPending);
            }
        }
        if (job == Job::FirstStaff) {
            // Read on connecting (readStaff), which takes the cards that
            // wait. A database that cannot be reached now leaves them to be
            // written unchecked, rather than kept in memory for an outage:
            // a reading after it names any line whose text is a UserID.
            bool read = false;
            try {
                connectTo(database);
                read = true;
            } catch (const std::exception &) {
                // The first swipe meets it again and says so.
            }
            if (read && connecting) {
                QMutexLocker lock(&m_mutex);
                m_holdersRead = true;
            }
            firstReadingOver(read);
            continue;
        }
        if (job == Job::Review) {
            if (ledger)
                reviewLedger(*ledger);
            continue;
        }
        if (job == Job::Consult) {
            if (!ledger || consultLedger(*ledger, database)) {
                QMutexLocker lock(&m_mutex);
                m_consultPending = false;
            } else {
                retryAt.setRemainingTime(m_retryMs);
            }
            continue;
        }
        if (job == Job::Staff) {
            refreshStaff();
            markLateLines(ledger);
            continue;
        }
        if (job == Job::Connect) {
            try {
                connectTo(database);
                QMutexLocker lock(&m_mutex);
                m_holdersRead = true;
            } catch (const std::exception &) {
                // The first swipe meets it again and says so.
            }
            continue;
        }
        if (job == Job::Aside) {
            const bool swipes = retryAside(ledger);
            triedAside(retryEarlier(ledger) && swipes);
            continue;
        }
        if (job == Job::Earlier) {
            catchUp(earlier, database, ledger);
            if (m_away)
                retryAt.setRemainingTime(m_retryMs);
            continue;
        }
        Outcome outcome = store(swipe);
        if (outcome.refusal == Refusal::Failed && !m_stopping) {
            // A database that cannot be reached keeps the swipe (and those
            // behind it) for the next try. One that answers now may have
            // come back only since the try failed (a server restarted, a
            // file put back), so its answer to a second try is the one that
            // counts: stored, or refused and given up.
            QString why;
            bool answers = reachable(swipe.connectionString, why);
            if (answers) {
                outcome = store(swipe);
                if (outcome.refusal == Refusal::Failed && !m_stopping)
                    answers = reachable(swipe.connectionString, why);
            }
            if (!answers && !m_stopping) {
                goAway(outcome.error.isEmpty() ? why : outcome.error);
                retryAt.setRemainingTime(m_retryMs);
                continue;
            }
            // A swipe no sync file holds (its line could not be written: a
            // full disk) is never given up: the database is asked again
            // until it takes it.
            if (outcome.refusal == Refusal::Failed && swipe.fileLine == 0 && !m_stopping) {
                keepUnfiled(swipe, outcome.error);
                retryAt.setRemainingTime(m_retryMs);
                continue;
            }
        }
        m_unfiledWaits = false;
        if (!m_stopping)
            cameBack();
        // Failed while the database answers: no answer about the swipe, so
        // it is not given up. Tried again a few rounds at the head, then set
        // aside for the swipes behind it. (One in no file waited above.)
        const bool failed = outcome.refusal == Refusal::Failed && !m_stopping;
        if (failed && swipe.fileLine > 0) {
            if (++headFailures < headRounds) {
                retryAt.setRemainingTime(m_retryMs);
                continue;
            }
            headFailures = 0;
            setAside(swipe, outcome.error);
            // Just tried: again after a later swipe is stored, or idling.
            triedAside(false);
            continue;
        }
        headFailures = 0;
        {
            QMutexLocker lock(&m_mutex);
            // One given up for the program's end is left to the sync file,
            // after the file's settled line, for the next start.
            if (m_stopping && !outcome.stored)
                break;
            if (!m_queue.isEmpty())
                m_queue.dequeue();
        }
        // Stored or refused by an answering database: settled, in the order
        // of the file's lines (in the database already, in its transaction).
        // An unknown card's line is named for a person by the next swipe
        // stored, which moves the mark past it; the list stays before it
        // till then. Where the door cannot use the marks (its login, or a
        // database before its owner's upgrade), the list moves past it once
        // its record beside the list names it an unknown card's, for the
        // first marks the door may write.
        if (outcome.refusal == Refusal::UnknownCard && !swipe.fileKey.isEmpty() && m_marking)
            m_unknownLines << swipe.fileLine;
        else if (outcome.refusal == Refusal::UnknownCard && !swipe.fileKey.isEmpty()
                 && m_recording)
            m_blindUnknown << swipe.fileLine;
        if (swipe.fileLine > 0)
            settle(swipe, outcome, ledger);
        // A card no member holds may be a new member's, made since the
        // staff was read (a site's own import): read again before its
        // outcome is told, so the next read of that member's UserID is
        // refused; once a retry interval at most while unknown cards keep
        // coming.
        if (outcome.refusal == Refusal::UnknownCard) {
            if (unknownRefreshAt.hasExpired()) {
                unknownRefreshAt.setRemainingTime(m_retryMs);
                refreshStaff();
            }
            markLateLines(ledger);
        }
        QMetaObject::invokeMethod(
            this, [this, outcome] { deliver(outcome); }, Qt::QueuedConnection);
        // The database took a write: those set aside are tried again, a
        // retry interval after their last try at the soonest.
        if (outcome.stored)
            asideDue = true;
    }
    // The connection belongs to this thread.
    m_connection.reset();
}

void SwipeQueue::keepUnfiled(const Queued &swipe, const QString &why)
{
    if (m_unfiledWaits)
        return;
    m_unfiledWaits = true;
    const QString text =
        QStringLiteral("The swipe of %1 read at %2 stands in no sync file, and the database "
                       "refused it (%3): it is kept and offered to the database again until "
                       "it is stored.")
            .arg(shownText(swipe.card),
                 swipe.readAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                 SwipeFileImport::databaseWords(why));
    QMetaObject::invokeMethod(
        this, [this, text] { emit noted(text); }, Qt::QueuedConnection);
}

void SwipeQueue::reviewLedger(UnstoredLedger &ledger)
{
    const UnstoredLedger::Review review = ledger.review();
    // Until the database's marks are read, the list's count is the best
    // there is of the earlier runs' swipes that wait.
    qint64 hint = 0;
    for (const UnstoredLedger::Entry &entry : review.earlier)
        hint += entry.swipes;
    QList<Earlier> listed;
    for (const UnstoredLedger::Entry &entry : review.earlier)
        listed.append({QDir(ledger.folder()).filePath(entry.name), entry.swipes, 0, 0, {}, {}});
    {
        QMutexLocker lock(&m_mutex);
        m_consultPending = true;
        m_earlierSwipes += hint - m_earlierHint;
        m_earlierHint = hint;
        m_earlierListed = listed;
    }
    const QStringList notes = review.notes;
    QMetaObject::invokeMethod(
        this,
        [this, notes] {
            for (const QString &note : notes)
                emit noted(note);
            emit pendingChanged();
        },
        Qt::QueuedConnection);
}

bool SwipeQueue::consultLedger(UnstoredLedger &ledger, const QString &connectionString)
{
    QList<DoorSettled::Mark> marks;
    QStringList notes;
    QString problem;
    DoorSettled::Access access = DoorSettled::Access::Absent;
    const bool read = readOrGoAway([&] {
        connectTo(connectionString);
        access = DoorSettled::access(*m_connection);
        if (access == DoorSettled::Access::Usable)
            marks = DoorSettled::marks(*m_connection);
        problem = DoorSettled::accessProblem(*m_connection, access);
        // Once a start: what of the marks waits for the owner's upgrade.
        const QString awaited = DoorSettled::awaitedUpgrade(*m_connection);
        if (!awaited.isEmpty())
            notes << awaited;
    });
    if (!read)
        return false;
    UnstoredLedger::Review review = ledger.consult(marks, access);
    // Before any file is taken up: a catch-up settles from the mark. The
    // files are then taken up past the marks as recorded: only the lines the
    // door did not store (set aside, or with no record past the list's line).
    if (!review.ahead.isEmpty()) {
        bool recorded = false;
        notes << RecordsInMarks::record(*m_connection, ledger, review.ahead, door(), &recorded);
        if (recorded && !readOrGoAway([&] {
                review = ledger.consult(DoorSettled::marks(*m_connection), access);
            }))
            return false;
    }
    QList<Earlier> found;
    qint64 swipes = 0;
    for (const UnstoredLedger::Entry &entry : review.earlier) {
        found.append({QDir(ledger.folder()).filePath(entry.name), entry.swipes, entry.settledLine,
                      entry.lastLine, entry.unsettled, entry.fileKey});
        swipes += entry.swipes;
    }
    // The database keeps marks this login may not read and write: another
    // road (a person's import, FennixServer, this door while it had the
    // right) may have stored lines of the earlier files past the list's line,
    // and the office removed some since, which the list cannot tell. So
    // none of them is taken up now: they wait in their files and in the
    // list for a start that reads the marks. This run's own swipes are
    // stored all the same: while the door lacks the right, every import of
    // its files is refused, so no other road stores them meanwhile.
    QList<Earlier> held;
    if (!problem.isEmpty()) {
        QString text = problem
                       + QStringLiteral(" The door goes on with its own list of what waits "
                                        "alone (%1), and an import of its files is refused "
                                        "until the right is given.")
                             .arg(QDir::toNativeSeparators(
                                 QDir(ledger.folder()).filePath(UnstoredLedger::fileName())));
        if (!found.isEmpty()) {
            QStringList files;
            for (const Earlier &file : std::as_const(found))
                files << QStringLiteral("%1 (%2 swipe line(s))")
                             .arg(QDir::toNativeSeparators(file.path))
                             .arg(file.swipes);
            text += QStringLiteral(" It takes up nothing of its earlier files now, for it "
                                   "cannot tell which of their lines another program (a "
                                   "person's import, the synchroniser) stored and the office "
                                   "removed since: %1 wait in them, and stay listed until the "
                                   "right is given; the next start then takes them up past "
                                   "the marks.")
                        .arg(files.join(QStringLiteral(", ")));
            held = found;
            found.clear();
        }
        notes.prepend(text);
    }
    notes += review.notes;
    {
        QMutexLocker lock(&m_mutex);
        m_earlier += found;
        m_earlierHeld += held;
        // The list's count gives way to the true one.
        m_earlierSwipes += swipes - m_earlierHint;
        m_earlierHint = 0;
        m_earlierListed.clear();
    }
    QMetaObject::invokeMethod(
        this,
        [this, found, notes] {
            for (const QString &note : notes)
                emit noted(note);
            if (!found.isEmpty())
                emit earlierFound(found);
            emit pendingChanged();
        },
        Qt::QueuedConnection);
    return true;
}


QString SwipeQueue::door() const
{
    QMutexLocker lock(&m_mutex);
    return m_door;
}

qint64 SwipeQueue::listLine() const
{
    // Before a line set aside, and before an unknown card's line, that no
    // mark names yet: the next start takes it up from the list, whatever
    // the database's mark says, only once the mark records it. A line the
    // mark names (settled, or waiting) the mark keeps; a list held before it
    // would have a start on the list alone (the door's login no longer
    // allowed the marks) take up again every line stored after it, and
    // bring back what the office removed since.
    qint64 line = m_markLine;
    for (const qint64 aside : m_asideLines) {
        if (m_asideNamed.contains(aside))
            continue;
        line = std::min(line, aside - 1);
        break;
    }
    if (!m_unknownLines.isEmpty())
        line = std::min(line, m_unknownLines.first() - 1);
    if (m_unrecordedLine > 0)
        line = std::min(line, m_unrecordedLine - 1);
    return line;
}

void SwipeQueue::takeNamed(const DoorSettled::Mark &recorded, qint64 settledTo)
{
    const auto named = [&](qint64 line) { return line <= settledTo && line <= recorded.line; };
    for (const qint64 line : std::as_const(m_unknownLines))
        if (named(line) && !recorded.settles(line))
            m_unknownWaiting << line; // no UnknownLines: the mark names it waiting
    m_unknownLines.removeIf(named);
    for (const qint64 line : std::as_const(m_asideLines))
        if (named(line))
            m_asideNamed.insert(line);
}

void SwipeQueue::settle(const Queued &swipe, const Outcome &outcome, UnstoredLedger *ledger)
{
    if (!swipe.fileKey.isEmpty())
        m_markKey = swipe.fileKey;
    // Settled without the marks the database keeps: the list holds the file
    // for the first swipe or start that may record them, and what became of
    // the line is on the disk before the list moves past it, so that start
    // records it as it was (a line stored after one set aside, a member's
    // card written by its text) and a kill in between leaves the list
    // behind it.
    if (m_recording && !swipe.fileKey.isEmpty()) {
        m_blindLines.insert(std::lower_bound(m_blindLines.begin(), m_blindLines.end(),
                                             swipe.fileLine),
                            swipe.fileLine);
        if (ledger) {
            ledger->hold(m_syncName);
            const BlindRecords::Fate fate = outcome.stored ? BlindRecords::Fate::Stored
                                            : outcome.refusal == Refusal::UnknownCard
                                                ? BlindRecords::Fate::Unknown
                                                : BlindRecords::Fate::Refused;
            // Not written (a full disk): the list stays before the line, so
            // the first start that may use the marks takes it up again with
            // those after it (found there, none is stored twice), as a line
            // with no record is never counted settled.
            QString why;
            if (!ledger->recordFate(m_syncName, swipe.fileLine, fate, &why)
                && m_unrecordedLine == 0) {
                m_unrecordedLine = swipe.fileLine;
                note(QStringLiteral(
                         "What became of line %1 of %2 could not be recorded in %3 (%4): the "
                         "first start whose login may use the database's marks takes that "
                         "line and those after it up again, and a swipe of them the office "
                         "removed meanwhile would come back.")
                         .arg(swipe.fileLine)
                         .arg(QDir::toNativeSeparators(m_syncFile),
                              QDir::toNativeSeparators(
                                  QDir(ledger->folder()).filePath(BlindRecords::fileName())),
                              why.isEmpty() ? QStringLiteral("it could not be opened")
                                            : why));
            }
        }
    }
    // A line written by a card's text that no member holds: its record on
    // the disk now, as the mark names it only with a later swipe stored. A
    // door killed before then, whose card's text became a member's UserID
    // meanwhile, has its next start name the line an unknown card's from
    // this record, not book it to that member by its text.
    else if (m_marking && ledger && !swipe.fileKey.isEmpty()
             && outcome.refusal == Refusal::UnknownCard) {
        ledger->recordFate(m_syncName, swipe.fileLine, BlindRecords::Fate::Unknown);
    }
    if (m_fatesMarkedTo > 0 && ledger) {
        ledger->dropFates(m_syncName, m_fatesMarkedTo);
        m_fatesMarkedTo = 0;
    }
    m_asideLines.removeOne(swipe.fileLine);
    m_asideNamed.remove(swipe.fileLine);
    if (swipe.fileLine > m_markLine) {
        m_markLine = swipe.fileLine;
        m_markBytes = swipe.fileBytes;
    }
    m_settledLine = listLine();
    if (ledger)
        ledger->settle(m_syncName, m_settledLine);
}

void SwipeQueue::setAside(const Queued &swipe, const QString &error)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_queue.isEmpty())
            m_queue.dequeue();
        m_aside.append(swipe);
    }
    m_asideLines.append(swipe.fileLine);
    // One line of the swipe log: the first line of the database's words, as
    // for a swipe in no sync file (the rest is the statement tried).
    const QString why = SwipeFileImport::databaseWords(error);
    QString text =
        QStringLiteral("The swipe of %1 read at %2 waits in the sync file %3 (line %4): the "
                       "database could not store it (%5). The swipes after it are stored "
                       "meanwhile, and it is tried again as the database takes writes, at the "
                       "latest at the next start.")
            .arg(shownText(swipe.card),
                 swipe.readAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                 QDir::toNativeSeparators(m_syncFile))
            .arg(swipe.fileLine)
            .arg(why);
    // Marks that cannot name it stop before it (DoorSettled::record), and
    // a door that keeps none has its list alone, which stays before it.
    bool named = true;
    bool listAlone = false;
    bool recordedAside = false;
    if (!swipe.fileKey.isEmpty() && m_connection) {
        try {
            listAlone = !DoorSettled::kept(*m_connection);
            named = listAlone || DoorSettled::keepsUnsettled(*m_connection);
            // A login that may not use the marks: the door records what
            // became of the lines after it beside its list, and the first
            // start that may use them names it waiting in the mark.
            recordedAside = listAlone && m_blind;
        } catch (const std::exception &) {
            // Not known now: the next swipe stored meets the database again.
        }
    }
    const QString comesBack = QStringLiteral(
        "the next start takes up the swipes after it again too, storing none twice, but one the "
        "office removes meanwhile comes back.");
    if (!named)
        text += QStringLiteral(" The database's mark of the file cannot name it as waiting "
                               "(tblDoorSettled has no UnsettledLines until the owner's "
                               "upgrade adds it), so the mark stays before it: ")
                + comesBack;
    else if (recordedAside)
        text += QStringLiteral(" This door's login may not use tblDoorSettled, so its list "
                               "stays before it; what became of each swipe after it is recorded "
                               "beside the list, so the first start whose login may use the "
                               "marks takes up this one and none of those.");
    else if (listAlone)
        text += QStringLiteral(" This door keeps no marks of its files in the database (its "
                               "login may not use tblDoorSettled, or the database has none), so "
                               "its list stays before it: ")
                + comesBack;
    note(text);
}

void SwipeQueue::note(const QString &text)
{
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            emit noted(text);
            emit pendingChanged();
        },
        Qt::QueuedConnection);
}

bool SwipeQueue::retryAside(UnstoredLedger *ledger)
{
    // Each in turn: one the database still fails waits alone, and those
    // after it are tried all the same.
    QList<Queued> aside;
    {
        QMutexLocker lock(&m_mutex);
        aside = m_aside;
    }
    bool all = true;
    for (const Queued &swipe : std::as_const(aside)) {
        if (m_stopping)
            return false;
        const Outcome outcome = store(swipe);
        if (outcome.refusal == Refusal::Failed) {
            all = false; // tried again after a later swipe, or at the next start
            continue;
        }
        {
            QMutexLocker lock(&m_mutex);
            m_aside.removeIf(
                [&swipe](const Queued &waiting) { return waiting.ticket == swipe.ticket; });
        }
        settle(swipe, outcome, ledger);
        QMetaObject::invokeMethod(
            this, [this, outcome] { deliver(outcome); }, Qt::QueuedConnection);
    }
    return all;
}

void SwipeQueue::catchUp(const Earlier &earlier, const QString &connectionString,
                         UnstoredLedger *ledger)
{
    // The last paragraph of the summary of a file left listed.
    const QString staysListed =
        QStringLiteral("\n\nIt stays listed: the next start takes it up again.");
    QString why;
    if (!readOrGoAway([&] { connectTo(connectionString); }))
        return;
    qint64 waiting = 0;
    const QString name = QFileInfo(earlier.path).fileName();
    // Read through the descriptor that was checked: nothing put at the name
    // meanwhile (a link to a file elsewhere) is read.
    bool gone = true;
    const int fd = ledger ? ledger->openListed(name, &why, &gone) : -1;
    SwipeImportSummary summary;
    QString text;
    bool settled = true;
    if (fd < 0) {
        // A file that cannot be read at the moment stays listed as it was.
        settled = gone;
        text = QStringLiteral("The sync file %1 of an earlier run was to be taken up from line "
                              "%2, but it %3 now; nothing of it was stored.")
                   .arg(QDir::toNativeSeparators(earlier.path))
                   .arg(earlier.afterLine + 1)
                   .arg(ledger ? why : QStringLiteral("is no longer this door's"));
        if (!gone)
            text += staysListed;
    } else {
        bool answers = false;
        if (ledger)
            marksLearn(*ledger, earlier);
        summary = takeUp(earlier, fd, connectionString, &answers, &why, ledger);
        ::close(fd);
        if (ledger)
            recordTakenUp(*ledger, earlier, summary);
        if ((!summary.imported || summary.waiting() > 0) && (m_stopping || !answers)) {
            // Listed as it was, for the next try or the next start; what it
            // stored is settled in the mark already, so what waits of it is
            // what the line by line road left (a stop between its lines).
            // The pieces the whole file's road committed before a stop or
            // an outage cut it short are stored and settled too.
            const qint64 committed = summary.stored + summary.alreadyThere
                                     + summary.unknownStaff + summary.dayFull;
            if (summary.imported || committed > 0) {
                QMutexLocker lock(&m_mutex);
                if (m_earlierNext < m_earlier.size()
                    && m_earlier.at(m_earlierNext).path == earlier.path) {
                    const qint64 was = m_earlier.at(m_earlierNext).swipes;
                    const qint64 left = summary.imported
                                            ? summary.waiting()
                                            : std::max<qint64>(0, was - committed);
                    m_earlierSwipes -= was - left;
                    m_earlier[m_earlierNext].swipes = left;
                }
            }
            if (!m_stopping)
                goAway(summary.problem.isEmpty() ? why : summary.problem);
            return;
        }
        text = summary.text();
        // Failed while the database answers (a trigger, a deadlock, a full
        // disk on the server): no answer about its swipes, so the file stays
        // listed as it was and the next start takes it up again.
        if (!summary.imported && summary.badLines == 0) {
            settled = false;
            text += staysListed;
        }
        // Lines it failed alone: tried again in the run as those set aside
        // are, and listed for the next start meanwhile.
        if (summary.imported && summary.waiting() > 0) {
            settled = false;
            waiting = summary.waiting();
            text += QStringLiteral("\n\nIt stays listed: the swipes that wait are tried again "
                                   "after a later swipe is stored, and at the latest at the "
                                   "next start.");
        }
    }
    if (!m_stopping)
        cameBack();
    // Imported, or refused as a file (lines that are no swipes): either way
    // a person has the summary and the file.
    if (ledger && settled) {
        ledger->settle(name, earlier.lastLine);
        if (fd >= 0)
            holdUnmarked(*ledger, name);
        // Gone, or refused whole and left to a person: no mark will ever
        // hold it, and no later start takes it up again.
        if (fd < 0 || (!summary.imported && summary.badLines > 0))
            ledger->letGo(name);
    }
    failpoint("catchup-settle-after");
    {
        QMutexLocker lock(&m_mutex);
        ++m_earlierNext;
        m_earlierSwipes -= earlier.swipes - waiting;
        if (waiting > 0) {
            Earlier again = earlier;
            again.swipes = waiting;
            m_earlierAgain.append(again);
        }
    }
    const bool stored = summary.imported;
    const bool listed = !settled;
    const QString file = earlier.path;
    const qint64 inDatabase = stored ? summary.stored + summary.alreadyThere : 0;
    const qint64 notStored = stored ? summary.notStored() : 0;
    QMetaObject::invokeMethod(
        this,
        [this, file, stored, text, inDatabase, notStored, listed] {
            emit earlierSettled(file, stored, text, inDatabase, notStored, listed);
            emit pendingChanged();
        },
        Qt::QueuedConnection);
}

SwipeImportSummary SwipeQueue::takeUp(const Earlier &earlier, int fd,
                                      const QString &connectionString, bool *answers,
                                      QString *why, UnstoredLedger *ledger)
{
    const QString readPath = UnstoredLedger::readPath(fd);
    SwipeFileImport::SettleAs settleAs{QFileInfo(earlier.path).fileName(),
                                       door(),
                                       true,
                                       writerWaitMs,
                                       earlier.fileKey,
                                       false,
                                       &m_stopping,
                                       {},
                                       0,
                                       {}};
    // The unknown cards' lines this door settled before the marks could be
    // used (the upgrade or the right may come between a look at the marks
    // and this take-up): named so by the mark it moves past them.
    if (ledger) {
        const BlindRecords::Fates fates = ledger->fates(settleAs.fileName);
        for (auto it = fates.cbegin(); it != fates.cend(); ++it)
            if (it.value() == BlindRecords::Fate::Unknown)
                (it.key() <= earlier.afterLine ? settleAs.unknownBefore : settleAs.byCard)
                    << it.key();
    }
    // The whole file in one transaction, the quick road; where the database
    // fails it while it answers (one line a trigger refuses, another program
    // holding the writers' turn), line by line, so that a line it fails
    // waits alone and every other is stored.
    SwipeImportSummary summary = SwipeFileImport::run(*m_connection, readPath, earlier.afterLine,
                                                      &settleAs, earlier.unsettled);
    // A database back only since the import failed answers the lines: that
    // answer, not the outage, settles them.
    *answers = summary.imported || (!m_stopping && reachable(connectionString, *why));
    if (!summary.imported && summary.badLines == 0 && *answers) {
        // The pieces the whole file's road committed before it failed are
        // stored and settled: line by line passes them over, and they are
        // counted here.
        const SwipeImportSummary pieces = summary;
        summary = SwipeFileImport::runEachLine(*m_connection, readPath, earlier.afterLine,
                                               settleAs, earlier.unsettled, asideWithinMs());
        const qint64 committed =
            pieces.stored + pieces.alreadyThere + pieces.unknownStaff + pieces.dayFull;
        if (summary.imported && committed > 0) {
            summary.stored += pieces.stored;
            summary.alreadyThere += pieces.alreadyThere;
            summary.unknownStaff += pieces.unknownStaff;
            summary.dayFull += pieces.dayFull;
            summary.swipes += committed;
            summary.passedOver = std::max<qint64>(0, summary.passedOver - committed);
            for (const qint64 line : pieces.unknownCardLines)
                if (!summary.unknownCardLines.contains(line))
                    summary.unknownCardLines << line;
            if (!pieces.namedLines.isEmpty())
                summary.namedLines = summary.namedLines.isEmpty()
                                         ? pieces.namedLines
                                         : pieces.namedLines + QLatin1Char('\n')
                                               + summary.namedLines;
        }
        *answers = (summary.imported && summary.waiting() == 0)
                   || (!m_stopping && reachable(connectionString, *why));
    }
    summary.file = earlier.path;
    summary.problem.replace(readPath, QDir::toNativeSeparators(earlier.path));
    return summary;
}

bool SwipeQueue::retryEarlier(UnstoredLedger *ledger)
{
    QList<Earlier> again;
    QString database;
    {
        QMutexLocker lock(&m_mutex);
        again = m_earlierAgain;
        database = m_earlierConnection;
    }
    bool all = true;
    for (const Earlier &earlier : std::as_const(again)) {
        if (m_stopping)
            return false;
        const QString name = QFileInfo(earlier.path).fileName();
        QString why;
        bool gone = true;
        int fd = -1;
        try {
            connectTo(database);
            fd = ledger ? ledger->openListed(name, &why, &gone) : -1;
        } catch (const std::exception &) {
            return false; // tried again later
        }
        qint64 left = earlier.swipes;
        SwipeImportSummary summary;
        if (fd >= 0) {
            // Only the lines still waiting, from the mark as it is now: a
            // person's import or the synchroniser may have stored some since,
            // and the lines the start stored are settled.
            bool answers = false;
            if (ledger)
                marksLearn(*ledger, earlier);
            const std::optional<Earlier> waiting = stillWaiting(earlier);
            if (!waiting) {
                left = 0;
            } else {
                summary = takeUp(*waiting, fd, database, &answers, &why, ledger);
                if (summary.imported && answers)
                    left = summary.waiting();
                if (ledger)
                    recordTakenUp(*ledger, *waiting, summary);
            }
            ::close(fd);
        } else {
            left = 0; // not readable now: the next start takes it up, as listed
        }
        if (fd >= 0 && left == 0 && ledger) {
            ledger->settle(name, earlier.lastLine);
            holdUnmarked(*ledger, name);
        }
        {
            QMutexLocker lock(&m_mutex);
            for (qsizetype i = 0; i < m_earlierAgain.size(); ++i) {
                if (m_earlierAgain.at(i).path != earlier.path)
                    continue;
                m_earlierSwipes -= m_earlierAgain.at(i).swipes - left;
                if (left == 0)
                    m_earlierAgain.removeAt(i);
                else
                    m_earlierAgain[i].swipes = left;
                break;
            }
        }
        all = all && left == 0;
        if (fd >= 0 && summary.imported && summary.stored + summary.alreadyThere > 0)
            note(summary.text());
    }
    return all;
}

void SwipeQueue::marksLearn(UnstoredLedger &ledger, const Earlier &earlier)
{
    // The marks came while the door runs (the owner's upgrade, the right
    // given) after it settled lines of this file without them: they learn
    // those lines from the records beside the list before the file is taken
    // up past them, or the take-up would settle the mark past an unknown
    // card's line without naming it.
    const QString name = QFileInfo(earlier.path).fileName();
    if (!BlindRecords::settlePast(ledger.fates(name), 0))
        return;
    try {
        if (!m_connection || !DoorSettled::kept(*m_connection))
            return;
    } catch (const std::exception &) {
        return;
    }
    UnstoredLedger::Entry entry;
    entry.name = name;
    entry.settledLine = earlier.afterLine;
    entry.lastLine = earlier.lastLine;
    entry.fileKey = earlier.fileKey.isEmpty() ? DoorSettled::fileKeyOf(earlier.path)
                                              : earlier.fileKey;
    bool recorded = false;
    for (const QString &text :
         RecordsInMarks::record(*m_connection, ledger, {entry}, door(), &recorded))
        note(text);
}

void SwipeQueue::recordTakenUp(UnstoredLedger &ledger, const Earlier &earlier,
                               const SwipeImportSummary &summary)
{
    // Taken up with no marks to move (a database before its owner's
    // upgrade): what became of each line is recorded beside the list, as
    // for the lines this door reads, so the first start that may use the
    // marks names the unknown cards' lines unknown and the lines stored
    // settled, whatever the list's line. A take-up a stop cut short records
    // nothing: its lines are taken up again, found there.
    if (!summary.imported || summary.untriedLines > 0)
        return;
    bool marked = true;
    try {
        marked = m_connection && DoorSettled::kept(*m_connection);
    } catch (const std::exception &) {
    }
    if (marked)
        return;
    const QString name = QFileInfo(earlier.path).fileName();
    QList<qint64> lines = earlier.unsettled;
    for (qint64 line = earlier.afterLine + 1; line <= earlier.lastLine; ++line)
        lines << line;
    for (const qint64 line : std::as_const(lines)) {
        if (line <= 2 || summary.waitingLines.contains(line))
            continue;
        const BlindRecords::Fate fate = summary.unknownCardLines.contains(line)
                                            ? BlindRecords::Fate::Unknown
                                            : BlindRecords::Fate::Stored;
        QString why;
        if (!ledger.recordFate(name, line, fate, &why)) {
            // The list then says what it says: a line up to it with no
            // record is counted settled, one written by a card's text
            // unknown.
            note(QStringLiteral("What became of the lines of %1 taken up now could not be "
                                "recorded in %2 (%3).")
                     .arg(QDir::toNativeSeparators(earlier.path),
                          QDir::toNativeSeparators(
                              QDir(ledger.folder()).filePath(BlindRecords::fileName())),
                          why.isEmpty() ? QStringLiteral("it could not be opened") : why));
            return;
        }
    }
}

void SwipeQueue::holdUnmarked(UnstoredLedger &ledger, const QString &name)
{
    // Settled by the list alone (a database before its owner's upgrade has
    // no marks): the file stays listed until the first start that may use
    // the marks records them, or a person's import after the upgrade would
    // bring back what the office removed since. Not known now: held, which
    // only keeps it listed.
    bool marked = false;
    try {
        marked = m_connection && DoorSettled::kept(*m_connection);
    } catch (const std::exception &) {
    }
    if (!marked)
        ledger.hold(name);
}

std::optional<SwipeQueue::Earlier> SwipeQueue::stillWaiting(const Earlier &earlier)
{
    DoorSettled::Mark mark;
    const QString name = QFileInfo(earlier.path).fileName();
    try {
        if (earlier.fileKey.isEmpty() || !DoorSettled::kept(*m_connection)
            || !DoorSettled::find(*m_connection, name, earlier.fileKey, &mark)
            || !mark.damaged.isEmpty())
            return earlier;
    } catch (const std::exception &) {
        return earlier; // the import meets the database's failure and says it
    }
    // The list's line may be ahead of a mark the database lost: the later of
    // the two, and the lines either names unsettled that the mark does not
    // settle.
    Earlier now = earlier;
    now.afterLine = std::max(earlier.afterLine, mark.line);
    now.unsettled = mark.unsettled;
    for (const qint64 line : earlier.unsettled)
        if (!mark.settles(line) && !now.unsettled.contains(line))
            now.unsettled << line;
    std::sort(now.unsettled.begin(), now.unsettled.end());
    if (now.unsettled.isEmpty() && now.afterLine >= earlier.lastLine)
        return std::nullopt;
    return now;
}

bool SwipeQueue::reachable(const QString &connectionString, QString &why)
{
    m_connection.reset();
    try {
        connectTo(connectionString);
        return true;
    } catch (const VbError &e) {
        why = e.text();
    } catch (const std::exception &e) {
        why = QString::fromLocal8Bit(e.what());
    }
    m_connection.reset();
    return false;
}

bool SwipeQueue::readOrGoAway(const std::function<void()> &read)
{
    try {
        read();
        return true;
    } catch (const VbError &e) {
        goAway(e.text());
    } catch (const std::exception &e) {
        goAway(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void SwipeQueue::goAway(const QString &why)
{
    m_connection.reset();
    if (m_away.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this, why] { emit awayChanged(true, why); }, Qt::QueuedConnection);
}

void SwipeQueue::cameBack()
{
    if (!m_away.exchange(false))
        return;
    QMetaObject::invokeMethod(
        this, [this] { emit awayChanged(false, QString()); }, Qt::QueuedConnection);
}

void SwipeQueue::connectTo(const QString &connectionString)
{
    if (m_connection && m_connection->isOpen() && m_connectedTo == connectionString)
        return;
    m_connection.reset();
    std::unique_ptr<db::Connection> opened(modRtvCore::openStaffDatabase(connectionString));
    // A swipe waits briefly for another program's writing, a few tries,
    // and is then set aside (asideWithinMs), so that no other writer holds
    // the cards behind it for long.
    opened->setWriterWait(writerWaitMs);
    opened->setWriterWaitObserver([this](int) {
        sayWaiting();
        return !m_stopping;
    });
    readStaff(*opened);
    m_connection = std::move(opened);
    m_connectedTo = connectionString;
}

void SwipeQueue::readStaff(db::Connection &c)
{
    // One reading of tblUsers: the holders of the cards, so the sync lines
    // can name members by UserID (a card that several members hold is left
    // to the card), and every UserID, which no card may read as.
    QHash<QString, QString> holders;
    QSet<QString> shared;
    QSet<QString> userIds;
    QSqlQuery q = c.query(QStringLiteral("SELECT UserID, UserCardIdentifier FROM tblUsers"));
    while (q.next()) {
        const QString userId = q.value(0).toString();
        const QString id = folded(userId.trimmed());
        if (!id.isEmpty())
            userIds.insert(id);
        if (q.value(1).isNull())
            continue;
        const QString card = folded(q.value(1).toString().trimmed());
        if (card.isEmpty())
            continue;
        if (holders.contains(card))
            shared.insert(card);
        holders.insert(card, userId);
    }
    q.finish();
    for (const QString &card : std::as_const(shared))
        holders.remove(card);
    // Only the thread writes the UserIDs: the new ones are found without
    // the lock, which submit takes for each card; under it, only they are
    // looked up, and the old sets are let go after it.
    QStringList added;
    for (const QString &id : std::as_const(userIds))
        if (!m_userIds.contains(id))
            added << id;
    QStringList lateNotes;
    {
        QMutexLocker lock(&m_mutex);
        std::swap(m_holders, holders);
        std::swap(m_userIds, userIds);
        for (const QString &id : std::as_const(added)) {
            const auto it = m_cardLines.constFind(id);
            if (it == m_cardLines.cend())
                continue;
            lateNotes << nowAUserId(it->card, it->lines);
            for (const qint64 line : std::as_const(it->lines))
                m_lateLines.insert(line);
            m_cardLines.erase(it);
        }
    }
    m_staffAt.setRemainingTime(m_staffRefreshMs);
    for (const QString &text : std::as_const(lateNotes))
        note(text);
    // The cards read before it can be told from UserIDs now.
    firstReadingOver(true);
}

void SwipeQueue::refreshStaff()
{
    m_staffAt.setRemainingTime(m_staffRefreshMs);
    if (!m_connection || !m_connection->isOpen())
        return;
    try {
        readStaff(*m_connection);
    } catch (const std::exception &) {
        // The next swipe meets the database's failure and says it.
    }
}

QString SwipeQueue::nowAUserId(const QString &card, const QList<qint64> &lines) const
{
    QStringList numbers;
    for (const qint64 line : lines)
        numbers << QString::number(line);
    return QStringLiteral("The card %1 stands by its text in the sync file %2 (line(s) %3), "
                          "and that text is now a staff member's UserID: an import of a copy "
                          "of that file under another name would book the swipe(s) to that "
                          "member. This door's database keeps them in its mark of the file as "
                          "lines of a card no staff member held, so this site does not book "
                          "them.")
        .arg(shownText(card), QDir::toNativeSeparators(m_syncFile),
             numbers.join(QStringLiteral(", ")));
}

void SwipeQueue::markLateLines(UnstoredLedger *ledger)
{
    {
        // Few lines are late, and the unknown ones are ascending.
        QMutexLocker lock(&m_mutex);
        const auto unknown = [this](qint64 line) {
            return std::binary_search(m_unknownLines.cbegin(), m_unknownLines.cend(), line);
        };
        const bool late = std::any_of(m_lateLines.cbegin(), m_lateLines.cend(), unknown);
        if (!late)
            return;
    }
    if (!m_connection || m_markKey.isEmpty())
        return;
    // As a stored swipe's transaction marks them: in the writers' turn, the
    // mark moved on to the last line settled, the unknown lines named, those
    // set aside named unsettled.
    const qint64 settledTo = m_markLine;
    std::optional<DoorSettled::Mark> recorded;
    try {
        db::Transaction transaction(*m_connection);
        RosterWriter::takeTurnBriefly(*m_connection);
        if (!DoorSettled::kept(*m_connection))
            return;
        DoorSettled::Mark mark{m_syncName, m_markKey, 0, 0, {}, {}, {}};
        DoorSettled::find(*m_connection, m_syncName, m_markKey, &mark);
        DoorSettled::settle(*m_connection, m_syncName, m_markKey,
                            {settledTo, m_markBytes, {}, m_asideLines, m_unknownLines}, door(),
                            &mark);
        DoorSettled::Mark now;
        if (DoorSettled::find(*m_connection, m_syncName, m_markKey, &now))
            recorded = now;
        failpoint("late-lines-commit-before");
        transaction.commit();
    } catch (const std::exception &) {
        return; // the next swipe stored names them, as any unknown card's
    }
    failpoint("late-lines-commit-after");
    if (recorded)
        takeNamed(*recorded, settledTo);
    m_settledLine = listLine();
    if (ledger)
        ledger->settle(m_syncName, m_settledLine);
}

void SwipeQueue::sayWaiting()
{
    if (m_waiting)
        return;
    m_waiting = true;
    QMetaObject::invokeMethod(
        this, [this] { emit waitingChanged(true); }, Qt::QueuedConnection);
}

SwipeQueue::Outcome SwipeQueue::store(const Queued &swipe)
{
    Outcome outcome{swipe.ticket, swipe.readAt, false, {}, {}, Refusal::None, swipe.fileLine > 0};
    try {
        connectTo(swipe.connectionString);
        const DoorSettled::Access access = swipe.fileKey.isEmpty()
                                               ? DoorSettled::Access::Absent
                                               : DoorSettled::access(*m_connection);
        const bool marked = access == DoorSettled::Access::Usable;
        m_marking = marked;
        m_blind = access == DoorSettled::Access::Hidden
                  || access == DoorSettled::Access::ReadOnly;
        // A database its owner has not upgraded yet: the marks it will have
        // learn from the records what this door stored meanwhile, or a
        // person's import after the upgrade would bring back what the office
        // removed, and an unknown card's line the list passed be lost.
        m_recording =
            m_blind || (access == DoorSettled::Access::Absent && !swipe.fileKey.isEmpty());
        // The swipe, or the database's refusal of it, and its file's mark
        // stand or fall together.
        db::Transaction transaction(*m_connection);
        RosterWriter writer(*m_connection);
        const QString userId =
            swipe.userId.isEmpty() ? writer.userIdForCard(swipe.card) : swipe.userId;
        // A person's import of this file may have stored the swipe (and the
        // office removed it since): the mark, read in the writers' turn,
        // says so, and the swipe is settled without being stored again.
        bool settledBefore = false;
        DoorSettled::Mark mark{m_syncName, swipe.fileKey, 0, 0, {}, {}, {}};
        if (!userId.isEmpty()) {
            RosterWriter::takeTurnBriefly(*m_connection);
            // A table another program locked keeps the swipe's statements
            // waiting in the server: said as a wait for the writers' turn is.
            if (m_connection->writesWaitOnTable(QStringLiteral("tblRoster")))
                sayWaiting();
        }
        if (marked && !userId.isEmpty()) {
            DoorSettled::find(*m_connection, m_syncName, swipe.fileKey, &mark);
            settledBefore = mark.settles(swipe.fileLine);
        }
        if (settledBefore) {
            outcome.stored = true;
            outcome.name = clsRtvCore::userRealName(*m_connection, userId);
        } else if (!userId.isEmpty()) {
            const RosterWriter::Outcome written = writer.store(
                userId, swipe.line.dayNumber, swipe.line.time, swipe.code, {}, swipe.line.ordinal);
            if (written == RosterWriter::Outcome::DayFull) {
                outcome.refusal = Refusal::DayFull;
                outcome.error =
                    clsRtvCore::dayFullError(swipe.card, swipe.line.time, swipe.line.dayNumber);
            } else {
                outcome.stored = true;
                outcome.name = clsRtvCore::userRealName(*m_connection, userId);
            }
        } else {
            outcome.refusal = Refusal::UnknownCard;
        }
        // An unknown card writes nothing, and so waits for no other writer:
        // the next swipe stored marks its line too, and a start that takes
        // it up again only asks again.
        // The earlier lines of unknown cards are named with it, for a person.
        qint64 settledTo = 0;
        qint64 markedTo = 0;
        if (marked && outcome.refusal != Refusal::UnknownCard && !settledBefore) {
            // One set aside and stored later leaves the mark where it stands.
            const bool past = m_markLine > swipe.fileLine;
            settledTo = past ? m_markLine : swipe.fileLine;
            // The lines settled while the login could not use the marks
            // (the right given since) move into the mark with it, those of
            // unknown cards named so.
            QList<qint64> unknown = m_unknownLines + m_blindUnknown;
            std::sort(unknown.begin(), unknown.end());
            markedTo = DoorSettled::settle(*m_connection, m_syncName, swipe.fileKey,
                                           {settledTo, past ? m_markBytes : swipe.fileBytes,
                                            {swipe.fileLine}, m_asideLines, unknown},
                                           door(), &mark);
        }
        // The unknown cards' and the set aside lines the mark records now,
        // settled or named waiting: one a table of an older version cannot
        // name keeps the mark before it, and the list stays there too.
        std::optional<DoorSettled::Mark> recorded;
        const bool held =
            (!m_unknownLines.isEmpty() && m_unknownLines.first() <= settledTo)
            || std::any_of(m_asideLines.cbegin(), m_asideLines.cend(), [&](qint64 line) {
                   return line <= settledTo && !m_asideNamed.contains(line);
               });
        if (settledTo > 0 && held) {
            DoorSettled::Mark now;
            if (DoorSettled::find(*m_connection, m_syncName, swipe.fileKey, &now))
                recorded = now;
        }
        failpoint("door-commit-before");
        transaction.commit();
        failpoint("door-commit-after");
        if (recorded)
            takeNamed(*recorded, settledTo);
        const auto inMark = [markedTo](qint64 line) { return line <= markedTo; };
        const qsizetype marksHold =
            std::count_if(m_blindLines.cbegin(), m_blindLines.cend(), inMark);
        if (marksHold > 0) {
            m_fatesMarkedTo = markedTo;
            m_blindLines.removeIf(inMark);
            m_blindUnknown.removeIf(inMark);
            note(QStringLiteral("The database's marks now hold the %1 line(s) of %2 this door "
                                "stored while it could not use them.")
                     .arg(marksHold)
                     .arg(QDir::toNativeSeparators(m_syncFile)));
        }
    } catch (const VbError &e) {
        outcome.stored = false;
        outcome.name.clear();
        outcome.refusal = Refusal::Failed;
        outcome.error = clsRtvCore::numberedError(e);
    } catch (const std::exception &e) {
        outcome.stored = false;
        outcome.name.clear();
        outcome.refusal = Refusal::Failed;
        outcome.error =
            clsRtvCore::numberedError(vberr::SqlError, QString::fromLocal8Bit(e.what()));
    }
    if (m_waiting) {
        m_waiting = false;
        QMetaObject::invokeMethod(
            this, [this] { emit waitingChanged(false); }, Qt::QueuedConnection);
    }
    return outcome;
}

void SwipeQueue::deliver(const Outcome &outcome)
{
    if (!outcome.error.isEmpty()) {
        // What became of it, as it is: a swipe whose line could not be
        // written (a 51st of one second, a full disk) is in no file.
        MsgBox(clsRtvCore::swipeError(
                   outcome.error
                   + (outcome.inSyncFile
                          ? QStringLiteral("\n\nThe swipe is kept in the sync file %1 for a "
                                           "later import.")
                                .arg(QDir::toNativeSeparators(m_syncFile))
                          : QStringLiteral("\n\nThe swipe could not be written to the sync "
                                           "file either (the Swipe Error when it was read says "
                                           "why), so no import brings it."))),
               vbOKOnly);
    }
    emit recorded(outcome);
    emit pendingChanged();
}

} // namespace qelm
