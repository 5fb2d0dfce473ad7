#include "swipequeue.h"

#include "clsrtvcore.h"
#include "modrtvcore.h"
#include "rosterwriter.h"
#include "swipefileimport.h"

#include "datefunctions.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

namespace qelm {

namespace {

QString folded(const QString &card)
{
    return card.toLower();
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

void SwipeQueue::connectNow()
{
    QMutexLocker lock(&m_mutex);
    m_connectPending = modRtvCore::connectionString();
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
    return m_queue.size();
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
    // The second's swipes of one member and code are counted, so a second
    // one is not taken for the first.
    const QString second = QStringLiteral("%1 %2").arg(swipe.line.dayNumber).arg(swipe.line.time);
    if (second != m_second) {
        m_second = second;
        m_ordinals.clear();
    }
    swipe.line.ordinal = ++m_ordinals[QStringLiteral("%1|%2").arg(code).arg(
        folded(swipe.line.identifier))];

    // In the sync file before anything waits for the database.
    SyncFileWriter &sync = modRtvCore::syncWriter();
    try {
        if (!sync.isOpen())
            sync.create(modRtvCore::syncFolder(), readAt.date());
        sync.append(swipe.line);
    } catch (const VbError &e) {
        MsgBox(clsRtvCore::swipeError(clsRtvCore::numberedError(e)), vbOKOnly);
    }

    QMutexLocker lock(&m_mutex);
    m_queue.enqueue(swipe);
    m_wake.wakeAll();
    return swipe.ticket;
}

void SwipeQueue::work()
{
    for (;;) {
        Queued swipe;
        QString database;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.isEmpty() && m_connectPending.isNull() && !m_stopping)
                m_wake.wait(&m_mutex);
            if (m_stopping)
                break;
            if (m_queue.isEmpty())
                std::swap(database, m_connectPending);
            else
                swipe = m_queue.head();
        }
        if (!database.isNull()) {
            try {
                connectTo(database);
                QMutexLocker lock(&m_mutex);
                m_holdersRead = true;
            } catch (const std::exception &) {
                // The first swipe meets it again and reports it.
            }
            continue;
        }
        const Outcome outcome = store(swipe);
        {
            QMutexLocker lock(&m_mutex);
            // One given up for the program's end is left to the sync file.
            if (m_stopping && !outcome.stored)
                break;
            if (!m_queue.isEmpty())
                m_queue.dequeue();
        }
        QMetaObject::invokeMethod(
            this, [this, outcome] { deliver(outcome); }, Qt::QueuedConnection);
    }
    // The connection belongs to this thread.
    m_connection.reset();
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
    Outcome outcome{swipe.ticket, swipe.readAt, false, {}, {}};
    try {
        connectTo(swipe.connectionString);
        RosterWriter writer(*m_connection);
        const QString userId =
            swipe.userId.isEmpty() ? writer.userIdForCard(swipe.card) : swipe.userId;
        if (!userId.isEmpty()) {
            const RosterWriter::Outcome written =
                writer.store(userId, swipe.line.dayNumber, swipe.line.time, swipe.code, {},
                             swipe.line.ordinal);
            if (written == RosterWriter::Outcome::DayFull) {
                outcome.error =
                    clsRtvCore::dayFullError(swipe.card, swipe.line.time, swipe.line.dayNumber);
            } else {
                outcome.stored = true;
                outcome.name = clsRtvCore::userRealName(*m_connection, userId);
            }
        }
    } catch (const VbError &e) {
        outcome.error = clsRtvCore::numberedError(e);
    } catch (const std::exception &e) {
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
}

} // namespace qelm
