#pragma once

#include "swipereceiver.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

namespace qelm::fennix {

// One received piece of a sync file, to be saved.
struct SaveJob
{
    QString connectionString; // the server's database
    QString sender;
    QString name;
    qint64 offset = 0;
    qint64 firstLine = 1;
    QByteArray bytes;
    QString fileKey; // the door file's key the client sent; empty: none
};

struct SaveOutcome
{
    bool saved = false;
    // Not saved because of what the piece holds (the same bytes would be
    // refused again); otherwise the database failed.
    bool contentRefused = false;
    QString failure; // why it was not saved, without the error's number
    ReceiveResult result;
    // What waits for the database owner's upgrade, said once a connection
    // (SwipeReceiver::save), saved or not; empty when nothing is to be said.
    QString awaitedUpgrade;
};

// Saves received pieces one after another on a thread of its own, through
// its own connection to the server's database: a save that waits for a
// database another program is writing (as long as the tracker's import
// would) keeps no other client from being accepted and authenticated.
class SwipeSaver : public QObject
{
    Q_OBJECT
public:
    explicit SwipeSaver(QObject *parent = nullptr);
    // Waits for the save under way, which ends all or nothing.
    ~SwipeSaver() override;

    // done runs on context's thread once the piece is saved or refused;
    // never when context is gone by then.
    void save(SaveJob job, QObject *context, std::function<void(const SaveOutcome &)> done);

    // Closes the thread's connection once the saves queued now are done, so
    // a stopped server holds no database open.
    void release();

    // Runs on the saving thread.
    static SaveOutcome saveNow(db::Connection &connection, const SaveJob &job);

private:
    class Worker;
    QThread m_thread;
    Worker *m_worker;
};

} // namespace qelm::fennix
