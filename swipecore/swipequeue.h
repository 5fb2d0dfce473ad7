#pragma once

#include "syncfilewriter.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QThread;

namespace qelm {

namespace db {
class Connection;
}

// The card readers' road into the database, so that the readers never wait
// for it: a swipe is stamped with the moment its line was read, written at
// once to the process's sync file (modRtvCore) and queued; a thread of its
// own, on a connection of its own to the recorder's database (curCNNString),
// stores the queued swipes in the order they were read, by RosterWriter's
// rules, waiting as long as an import may for another program that holds
// the writers' turn. A swipe is never lost: it stands in the sync file
// before it is queued, and one the queue could not store (an error, the
// program ended) stays there for an import.
//
// Two swipes of a card within one second are two swipes: the second one
// carries its ordinal (SyncSwipe), so neither the database nor an import of
// the sync file takes it for the first.
//
// The sync line names the member by UserID when the queue knows the card's
// holder (from the staff it read on connecting), else by the card.
class SwipeQueue : public QObject
{
    Q_OBJECT

public:
    explicit SwipeQueue(QObject *parent = nullptr);
    // Stops the thread (stop()).
    ~SwipeQueue() override;

    struct Outcome
    {
        quint64 ticket = 0;
        QDateTime readAt;
        bool stored = false; // in the database (or there already)
        QString name;        // the member's UserRealName when stored
        QString error;       // the database's failure; empty for an unknown card
    };

    // Records a card line read at readAt with swipe code `code`; answers the
    // swipe's ticket. A sync file that cannot be written is reported as a
    // "Swipe Error" at once; the swipe is queued all the same.
    quint64 submit(const QString &card, int code, const QDateTime &readAt);
    // Connects now (on the thread) to the recorder's database and reads the
    // cards' holders, so the first swipe's line names its member too; a
    // failure is met again, and reported, by the first swipe.
    void connectNow();
    // The holders have been read since the last connectNow (or swipe).
    bool knowsHolders() const;
    // Swipes read but not yet stored (or given up).
    qsizetype pending() const;
    // Ends the thread: a wait for another program is given up, and the
    // swipes not yet stored stay in the sync file only. Answers how many.
    qsizetype stop();

signals:
    // A swipe's outcome, in the order the swipes were read; a failure was
    // reported as a "Swipe Error" before.
    void recorded(const qelm::SwipeQueue::Outcome &outcome);
    // Another program holds the writers' turn and queued swipes wait for it
    // (true), or the wait is over (false).
    void waitingChanged(bool waiting);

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
    };
    void work();
    Outcome store(const Queued &swipe);
    void connectTo(const QString &connectionString);
    void deliver(const Outcome &outcome);

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QQueue<Queued> m_queue;
    // Card (folded) -> UserID of its one holder, read by the thread.
    QHash<QString, QString> m_holders;
    std::atomic<bool> m_stopping{false};
    QString m_connectPending; // a connectNow's database, for the thread
    bool m_holdersRead = false;
    QThread *m_thread = nullptr;
    std::unique_ptr<db::Connection> m_connection; // the thread's own
    QString m_connectedTo;
    bool m_waiting = false; // the thread's view

    // The reading side's: ordinals within the second last read.
    quint64 m_nextTicket = 1;
    QString m_second;
    QHash<QString, int> m_ordinals;
};

} // namespace qelm

Q_DECLARE_METATYPE(qelm::SwipeQueue::Outcome)
