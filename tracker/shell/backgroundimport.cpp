#include "backgroundimport.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace qelm {

QString BackgroundImport::waitingText()
{
    return QStringLiteral("Waiting for another program's writing of the database (an import on "
                          "another PC, for example) to finish.\n\nThe swipe is stored as soon "
                          "as it ends, with the time it was made. Cancel records nothing.");
}

void BackgroundImport::start(const QString &connectionText, const QString &file, QWidget *owner,
                             Finished finished)
{
    auto *job = new BackgroundImport(owner, std::move(finished));
    job->m_thread = QThread::create([job, connectionText, file] { job->run(connectionText, file); });
    job->m_thread->setObjectName(QStringLiteral("BackgroundImport"));
    job->m_thread->start();
}

BackgroundImport::BackgroundImport(QWidget *owner, Finished finished)
    : m_owner(owner), m_finished(std::move(finished))
{
    // A program that ends meanwhile gives the wait up and lets the thread end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_cancelled = true;
        endThread();
    });
}

BackgroundImport::~BackgroundImport()
{
    m_cancelled = true;
    endThread();
    delete m_waiting;
}

void BackgroundImport::endThread()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void BackgroundImport::run(const QString &connectionText, const QString &file)
{
    SwipeImportSummary summary;
    summary.file = file;
    try {
        std::unique_ptr<db::Connection> connection(db::Connection::open(connectionText));
        connection->setWriterWaitObserver([this](int) {
            if (!m_waitSaid.exchange(true))
                QMetaObject::invokeMethod(this, [this] { showWaiting(); }, Qt::QueuedConnection);
            return !m_cancelled;
        });
        summary = SwipeFileImport::run(*connection, file);
    } catch (const VbError &e) {
        summary.problem = e.text();
    }
    QMetaObject::invokeMethod(this, [this, summary] { finish(summary); }, Qt::QueuedConnection);
}

void BackgroundImport::showWaiting()
{
    if (!m_thread || m_waiting)
        return;
    auto *window = new QDialog(m_owner);
    window->setObjectName(waitingWindowName());
    window->setWindowTitle(QStringLiteral("Rotavo"));
    window->setWindowModality(m_owner ? Qt::WindowModal : Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(window);
    auto *text = new QLabel(waitingText(), window);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto *bar = new QProgressBar(window);
    bar->setRange(0, 0); // moving: the wait has no known end
    layout->addWidget(bar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, window);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, window, [this, text, buttons] {
        m_cancelled = true;
        text->setText(QStringLiteral("Cancelling: the swipe is not recorded."));
        buttons->setEnabled(false);
    });
    // Closing the window is cancelling too; it stays until the import ends.
    connect(window, &QDialog::rejected, this, [this] { m_cancelled = true; });
    m_waiting = window;
    window->open();
}

void BackgroundImport::finish(const SwipeImportSummary &summary)
{
    endThread();
    delete m_waiting;
    const Finished finished = std::move(m_finished);
    const bool cancelled = m_cancelled;
    deleteLater();
    if (finished)
        finished(summary, cancelled);
}

} // namespace qelm
