/*
 * Imports a swipe file while leaving the event loop free when another program is writing to the
 * database. Each attempt gives up at once if the write turn is taken; a timer then tries again
 * while a window offers Cancel. Success, failure and Cancel all end in finish(), which reports
 * through the callback and has the job delete itself. m_done keeps late timers and signals from
 * acting after the end.
 */
#include "backgroundimport.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm {

QString BackgroundImport::waitingText(const QString &what)
{
    // The tracker's window takes no command meanwhile: said, so that a click
    // there that does nothing is not taken for a swipe booked.
    return QStringLiteral("The tracker's window waits for another program's writing of the "
                          "database (an import on another PC, for example) to finish.\n\n%1 "
                          "is stored as soon as it ends, with the time it was made; the next In "
                          "or Out can be booked then. Cancel records nothing.")
        .arg(what.isEmpty() ? QStringLiteral("The swipe") : what);
}

void BackgroundImport::start(db::Connection *connection, const QString &connectionText,
                             const QString &file, const QString &what, QWidget *owner,
                             Finished finished)
{
    // The job is not a child of owner; it lives until finish() schedules its deletion.
    auto *job = new BackgroundImport(owner, std::move(finished));
    job->m_file = file;
    job->m_what = what;
    job->m_connection = connection;
    // A connection passed in is only borrowed and must outlive the job; without one the job opens
    // and keeps its own.
    if (!connection) {
        try {
            job->m_own.reset(db::Connection::open(connectionText));
            job->m_connection = job->m_own.get();
        } catch (const VbError &e) {
            SwipeImportSummary summary;
            summary.file = file;
            summary.problem = e.text();
            // Reported from the event loop, so the callback runs after start() has returned, just
            // as for an import that gets going.
            QTimer::singleShot(0, job, [job, summary] { job->finish(summary, false); });
            return;
        }
    }
    QTimer::singleShot(0, job, [job] { job->tryNow(); });
}

BackgroundImport::BackgroundImport(QWidget *owner, Finished finished)
    : m_owner(owner), m_finished(std::move(finished))
{
    m_retry.setInterval(retryMs);
    // Single shot, so the next attempt is timed only after the previous one has ended.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { tryNow(); });
    // A program that ends meanwhile records nothing more.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // The callback is not called on this path.
        m_retry.stop();
        m_done = true;
    });
}

BackgroundImport::~BackgroundImport()
{
    // The window is deleted here and not in finish(), which can be running inside a signal of that
    // same window.
    delete m_waiting;
}

void BackgroundImport::tryNow()
{
    if (m_done)
        return;
    // The turn taken by another program: given up at once, nothing written,
    // and tried again after the window's next events.
    bool taken = false;
    // Returning false gives up the wait, and the flag records that the turn was the cause.
    m_connection->setWriterWaitObserver([&taken](int) {
        taken = true;
        return false;
    });
    const SwipeImportSummary summary = SwipeFileImport::run(*m_connection, m_file);
    // The observer refers to the local flag, so it must be removed before this function returns.
    m_connection->setWriterWaitObserver({});
    // Only a taken turn leads to another attempt; a failure for some other reason, such as an
    // unreadable file, is reported as final.
    if (!summary.imported && taken) {
        showWaiting();
        m_retry.start();
        return;
    }
    finish(summary, false);
}

void BackgroundImport::showWaiting()
{
    // Later attempts find the window already up and do not open a second one.
    if (m_waiting)
        return;
    auto *window = new QDialog(m_owner);
    window->setObjectName(waitingWindowName());
    window->setWindowTitle(QStringLiteral("Rotavo"));
    // Blocks the owner's window, or the whole application when there is no owner.
    window->setWindowModality(m_owner ? Qt::WindowModal : Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(window);
    auto *text = new QLabel(waitingText(m_what), window);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto *bar = new QProgressBar(window);
    bar->setRange(0, 0); // moving: the wait has no known end
    layout->addWidget(bar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, window);
    layout->addWidget(buttons);
    const auto cancel = [this] {
        if (m_done)
            return;
        // Stopped first so that no attempt follows the cancel; the summary carries just the file
        // name.
        m_retry.stop();
        SwipeImportSummary summary;
        summary.file = m_file;
        finish(summary, true);
    };
    connect(buttons, &QDialogButtonBox::rejected, this, cancel);
    // Closing the window is cancelling too.
    connect(window, &QDialog::rejected, this, cancel);
    m_waiting = window;
    // Returns at once, unlike a blocking exec(), so tryNow() can go on to start the retry timer.
    window->open();
}

void BackgroundImport::finish(const SwipeImportSummary &summary, bool cancelled)
{
    if (m_done)
        return;
    // Set before the callback runs, so a signal arriving during it cannot report a second time.
    m_done = true;
    if (m_waiting)
        m_waiting->hide();
    // Moved to a local so that the call no longer depends on the job's members; an empty callback
    // is allowed.
    const Finished finished = std::move(m_finished);
    deleteLater();
    if (finished)
        finished(summary, cancelled);
}

} // namespace qelm
