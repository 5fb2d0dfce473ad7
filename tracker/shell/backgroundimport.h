#pragma once

#include "swipefileimport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QDialog;
class QThread;
class QWidget;

namespace qelm {

// One swipe file imported on a thread of its own, on a connection of its
// own, while the window that asked goes on. When the import has to wait for
// another program's writing (the writers' turn), a window over the owner
// says so and offers Cancel, which gives the wait up and stores nothing.
// Nothing blocks meanwhile: the owner stays painted and the waiting window
// answers. The object ends itself once finished has run.
class BackgroundImport : public QObject
{
    Q_OBJECT

public:
    // finished runs on this thread with the summary, and whether the user
    // cancelled the wait.
    using Finished = std::function<void(const SwipeImportSummary &summary, bool cancelled)>;
    static void start(const QString &connectionText, const QString &file, QWidget *owner,
                      Finished finished);

    // The waiting window's object name, and its text.
    static QString waitingWindowName() { return QStringLiteral("frmWaitForWriter"); }
    static QString waitingText();

private:
    BackgroundImport(QWidget *owner, Finished finished);
    ~BackgroundImport() override;
    void run(const QString &connectionText, const QString &file);
    void showWaiting();
    void finish(const SwipeImportSummary &summary);
    void endThread();

    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_waiting;
    Finished m_finished;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_waitSaid{false};
};

} // namespace qelm
