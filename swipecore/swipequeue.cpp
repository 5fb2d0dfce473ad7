#include "swipequeue.h"

#include "clsrtvcore.h"
#include "modrtvcore.h"
#include "rosterwriter.h"
#include "swipefileimport.h"
#include "unstoredledger.h"

#include "datefunctions.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

namespace qelm {

namespace {

QString folded(const QString &card)
{
    return card.toLower();
}

// The swipe lines of a sync file, for a file whose unstored swipes are not
// known: every line but the two of its header.
qint64 swipeLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            ++lines;
    }
    return std::max<qint64>(0, lines - 2);
}

} // namespace

SwipeQueue::SwipeQueue(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<SwipeQueue::Outcome>();
    m_thread = QThread::create([this] { work(); });
    m_thread->setObjectName(QStringLiteral("SwipeQueue"));
    m_thread->start();
}

SwipeQueue::~SwipeQueue()
{
    stop();
}

QList<SwipeQueue::Earlier> SwipeQueue::connectNow()
{
    QList<Earlier> found;
    const QString database = modRtvCore::connectionString();
    if (!m_earlierTaken && !database.isEmpty()) {
        m_earlierTaken = true;
        const QString folder = modRtvCore::syncFolder();
        // The file this process grows now is its own, not an earlier run's.
        const SyncFileWriter &writer = modRtvCore::syncWriter();
        const QString current = writer.isOpen() ? QFileInfo(writer.path()).fileName() : QString();
        for (const UnstoredLedger::Entry &entry : UnstoredLedger::entries(folder)) {
            if (entry.name == current)
                continue;
            const QString path = QDir(folder).filePath(entry.name);
            // A file taken away meanwhile (sent on, imported and removed)
            // leaves nothing to look for.
            if (!QFileInfo(path).isFile()) {
                try {
                    UnstoredLedger::settle(folder, entry.name, 0);
                } catch (const std::exception &) {
                }
                continue;
            }
            found.append({path, entry.unstored >= 0 ? entry.unstored : swipeLines(path)});
        }
    }
    QMutexLocker lock(&m_mutex);
    if (!found.isEmpty()) {
        m_earlier += found;
        m_earlierConnection = database;
    }
    m_connectPending = database;
    m_database = database;
    m_holdersRead = false;
    m_wake.wakeAll();
    return found;
}

bool SwipeQueue::knowsHolders() const
{
    QMutexLocker lock(&m_mutex);
    return m_holdersRead;
}

qsizetype SwipeQueue::pending() const
{
    QMutexLocker lock(&m_mutex);
    qsizetype waiting = m_queue.size();
    for (const Earlier &earlier : m_earlier)
        waiting += earlier.swipes;
    return waiting;
}

qsizetype SwipeQueue::stop()
{
    if (!m_thread)
        return 0;
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    QMutexLocker lock(&m_mutex);
    const qsizetype left = m_queue.size();
    m_queue.clear();
    // The file stays listed while swipes of it are not in the database (the
    // next run stores them); earlier runs' files not reached stay listed.
    if (!m_syncFile.isEmpty()) {
        try {
            UnstoredLedger::settle(QFileInfo(m_syncFile).absolutePath(),
                                   QFileInfo(m_syncFile).fileName(), left + m_givenUp);
        } catch (const std::exception &) {
            // Listed as it is: the next run imports the whole file.
        }
    }
    return left;
}

quint64 SwipeQueue::submit(const QString &card, int code, const QDateTime &readAt)
{
    Queued swipe;
    swipe.ticket = m_nextTicket++;
    swipe.card = card.trimmed();
    swipe.code = code;
    swipe.readAt = readAt;
    swipe.connectionString = modRtvCore::connectionString();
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
    SyncFileWriter &sync = modRtvCore::syncWriter();
    try {
        if (!sync.isOpen()) {
            sync.create(modRtvCore::syncFolder(), readAt.date());
            m_syncFile = sync.path();
            // Listed before its first swipe: a run killed with swipes not
            // yet stored leaves it for the next one.
            UnstoredLedger::add(QFileInfo(m_syncFile).absolutePath(),
                                QFileInfo(m_syncFile).fileName());
        }
        sync.append(swipe.line);
    } catch (const VbError &e) {
        MsgBox(clsRtvCore::swipeError(clsRtvCore::numberedError(e)), vbOKOnly);
    }

    {
        QMutexLocker lock(&m_mutex);
        m_queue.enqueue(swipe);
        m_wake.wakeAll();
    }
    emit pendingChanged();
    return swipe.ticket;
}

void SwipeQueue::work()
{
    QDeadlineTimer retryAt;
    for (;;) {
        Queued swipe;
        Earlier earlier;
        QString database;
        enum class Job { Connect, Earlier, Swipe } job = Job::Connect;
        {
            QMutexLocker lock(&m_mutex);
            for (;;) {
                if (m_stopping)
                    break;
                const bool work =
                    !m_queue.isEmpty() || !m_earlier.isEmpty() || !m_connectPending.isNull();
                // An unreachable database is tried again when its time comes.
                if (work && (!m_away || retryAt.hasExpired()))
                    break;
                if (m_away && work)
                    m_wake.wait(&m_mutex, retryAt);
                else
                    m_wake.wait(&m_mutex);
            }
            if (m_stopping)
                break;
            if (!m_earlier.isEmpty()) {
                job = Job::Earlier;
                earlier = m_earlier.first();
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
        if (job == Job::Earlier) {
            catchUp(earlier, database);
            if (m_away)
                retryAt.setRemainingTime(m_retryMs);
            continue;
        }
        const Outcome outcome = store(swipe);
        if (outcome.refusal == Refusal::Failed && !m_stopping) {
            // A database that cannot be reached keeps the swipe (and those
            // behind it) for the next try; one that answered refused it.
            QString why;
            if (!reachable(swipe.connectionString, why)) {
                goAway(outcome.error.isEmpty() ? why : outcome.error);
                retryAt.setRemainingTime(m_retryMs);
                continue;
            }
        }
        if (!m_stopping)
            cameBack();
        {
            QMutexLocker lock(&m_mutex);
            // One given up for the program's end is left to the sync file.
            if (m_stopping && !outcome.stored)
                break;
            if (!m_queue.isEmpty())
                m_queue.dequeue();
            if (outcome.refusal == Refusal::Failed)
                ++m_givenUp;
        }
        QMetaObject::invokeMethod(
            this, [this, outcome] { deliver(outcome); }, Qt::QueuedConnection);
    }
    // The connection belongs to this thread.
    m_connection.reset();
}

void SwipeQueue::catchUp(const Earlier &earlier, const QString &connectionString)
{
    QString why;
    try {
        connectTo(connectionString);
    } catch (const VbError &e) {
        goAway(e.text());
        return;
    } catch (const std::exception &e) {
        goAway(QString::fromLocal8Bit(e.what()));
        return;
    }
    const SwipeImportSummary summary = SwipeFileImport::run(*m_connection, earlier.path);
    if (m_stopping)
        return;
    if (!summary.imported && !reachable(connectionString, why)) {
        goAway(summary.problem.isEmpty() ? why : summary.problem);
        return;
    }
    cameBack();
    // Imported, or refused by an answering database or as a file: either
    // way a person has the summary and the file.
    try {
        UnstoredLedger::settle(QFileInfo(earlier.path).absolutePath(),
                               QFileInfo(earlier.path).fileName(), 0);
    } catch (const std::exception &) {
        // Listed still: the next run's import stores nothing twice.
    }
    {
        QMutexLocker lock(&m_mutex);
        if (!m_earlier.isEmpty())
            m_earlier.removeFirst();
    }
    const QString text = summary.text();
    const bool stored = summary.imported;
    const QString file = earlier.path;
    QMetaObject::invokeMethod(
        this,
        [this, file, stored, text] {
            emit earlierSettled(file, stored, text);
            emit pendingChanged();
        },
        Qt::QueuedConnection);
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
    opened->setWriterWait(SwipeFileImport::writerWaitMs);
    opened->setWriterWaitObserver([this](int) {
        if (!m_waiting) {
            m_waiting = true;
            QMetaObject::invokeMethod(
                this, [this] { emit waitingChanged(true); }, Qt::QueuedConnection);
        }
        return !m_stopping;
    });
    // The holders of the cards, so the sync lines can name members by UserID;
    // a card that several members hold is left to the card.
    QHash<QString, QString> holders;
    QSet<QString> shared;
    QSqlQuery q = opened->query(QStringLiteral(
        "SELECT UserCardIdentifier, UserID FROM tblUsers WHERE UserCardIdentifier IS NOT NULL"));
    while (q.next()) {
        const QString card = folded(q.value(0).toString().trimmed());
        if (card.isEmpty())
            continue;
        if (holders.contains(card))
            shared.insert(card);
        holders.insert(card, q.value(1).toString());
    }
    q.finish();
    for (const QString &card : shared)
        holders.remove(card);
    {
        QMutexLocker lock(&m_mutex);
        m_holders = holders;
    }
    m_connection = std::move(opened);
    m_connectedTo = connectionString;
}

SwipeQueue::Outcome SwipeQueue::store(const Queued &swipe)
{
    Outcome outcome{swipe.ticket, swipe.readAt, false, {}, {}, Refusal::None};
    try {
        connectTo(swipe.connectionString);
        RosterWriter writer(*m_connection);
        const QString userId =
            swipe.userId.isEmpty() ? writer.userIdForCard(swipe.card) : swipe.userId;
        if (!userId.isEmpty()) {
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
    } catch (const VbError &e) {
        outcome.refusal = Refusal::Failed;
        outcome.error = clsRtvCore::numberedError(e);
    } catch (const std::exception &e) {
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
        const QString file = modRtvCore::syncWriter().path();
        MsgBox(clsRtvCore::swipeError(
                   outcome.error
                   + (file.isEmpty() ? QString()
                                     : QStringLiteral("\n\nThe swipe is kept in the sync file %1 "
                                                      "for a later import.")
                                           .arg(QDir::toNativeSeparators(file)))),
               vbOKOnly);
    }
    emit recorded(outcome);
    emit pendingChanged();
}

} // namespace qelm
