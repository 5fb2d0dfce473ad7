#pragma once

#include "swipefileimport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace qelm {

namespace db {
class Connection;
}

// One swipe file imported on the tracker's own connection while the window
// that asked goes on: the import is tried at once, and while another program
// holds the writers' turn (an import on another PC) it is tried again every
// retryMs between the window's events, never waiting inside one, so the
// window stays painted and answers. Meanwhile a window over the owner holds
// the owner's window, says that it waits and for what, and offers Cancel,
// which stores nothing. Each try that finds
// the turn taken gives it up at once with nothing written. The object ends
// itself once finished has run.
class BackgroundImport : public QObject
{
    Q_OBJECT

public:
    static constexpr int retryMs = 200;

    // finished runs on this thread with the summary, and whether the user
    // cancelled the wait. connection is the caller's (the tracker's own) and
    // must outlive the import; with none, a connection on connectionText is
    // opened for it. what names the file's swipe in words ("The In of <name>
    // at <time>") for the waiting window.
    using Finished = std::function<void(const SwipeImportSummary &summary, bool cancelled)>;
    static void start(db::Connection *connection, const QString &connectionText,
                      const QString &file, const QString &what, QWidget *owner,
                      Finished finished);

    // The waiting window's object name, and its text.
    static QString waitingWindowName() { return QStringLiteral("frmWaitForWriter"); }
    static QString waitingText(const QString &what);

private:
    BackgroundImport(QWidget *owner, Finished finished);
    ~BackgroundImport() override;
    void tryNow();
    void showWaiting();
    void finish(const SwipeImportSummary &summary, bool cancelled);

    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_waiting;
    Finished m_finished;
    db::Connection *m_connection = nullptr;
    std::unique_ptr<db::Connection> m_own;
    QString m_file;
    QString m_what;
    QTimer m_retry;
    bool m_done = false;
};

} // namespace qelm
