#include "swipesaver.h"

#include "fennixprotocol.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "swipefileimport.h"

#include <QPointer>

#include <memory>

namespace qelm::fennix {

// Lives on the saving thread and holds that thread's connection.
class SwipeSaver::Worker : public QObject
{
public:
    SaveOutcome run(const SaveJob &job)
    {
        try {
            if (!m_connection || m_connectionString != job.connectionString) {
                m_connection.reset();
                m_connection.reset(db::Connection::open(job.connectionString));
                m_connectionString = job.connectionString;
                // A save waits for another writer as long as the tracker's
                // import does, not the few seconds of an interactive statement.
                m_connection->setWriterWait(SwipeFileImport::writerWaitMs);
            }
        } catch (const std::exception &e) {
            m_connection.reset();
            SaveOutcome outcome;
            const auto *error = dynamic_cast<const VbError *>(&e);
            const QString why = error ? error->description() : QString::fromLocal8Bit(e.what());
            outcome.failure = QStringLiteral("the server cannot open its database: %1").arg(why);
            return outcome;
        }
        SaveOutcome outcome = saveNow(*m_connection, job);
        // A connection that failed is opened afresh for the next piece.
        if (!outcome.saved && !outcome.contentRefused)
            m_connection.reset();
        return outcome;
    }

    void close() { m_connection.reset(); }

private:
    std::unique_ptr<db::Connection> m_connection;
    QString m_connectionString;
};

SwipeSaver::SwipeSaver(QObject *parent) : QObject(parent), m_worker(new Worker)
{
    m_thread.setObjectName(QStringLiteral("Fennix saver"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SwipeSaver::~SwipeSaver()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void SwipeSaver::save(SaveJob job, QObject *context, std::function<void(const SaveOutcome &)> done)
{
    // The answer comes back to this object, which lives as long as the
    // thread; the context is checked on its own thread only.
    Worker *worker = m_worker;
    QPointer<QObject> target(context);
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker, job = std::move(job), target, done = std::move(done)] {
            const SaveOutcome outcome = worker->run(job);
            QMetaObject::invokeMethod(
                this,
                [target, done, outcome] {
                    if (target)
                        done(outcome);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SwipeSaver::release()
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker, [worker] { worker->close(); }, Qt::QueuedConnection);
}

SaveOutcome SwipeSaver::saveNow(db::Connection &connection, const SaveJob &job)
{
    SaveOutcome outcome;
    try {
        outcome.result = SwipeReceiver::save(connection, job.sender, job.name, job.offset,
                                             job.bytes, job.firstLine, job.fileKey,
                                             &outcome.awaitedUpgrade);
        outcome.saved = true;
    } catch (const FileRefused &e) {
        outcome.contentRefused = true;
        outcome.failure = e.description();
    } catch (const VbError &e) {
        outcome.failure = e.description();
    } catch (const std::exception &e) {
        outcome.failure = QString::fromLocal8Bit(e.what());
    }
    return outcome;
}

} // namespace qelm::fennix
