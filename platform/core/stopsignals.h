#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace qelm {

// The signals that ask a program to stop (TERM from a service manager or
// `kill`, INT from Ctrl+C, HUP from a terminal closed) brought into the
// event loop, so the program ends by its own closing steps instead of at
// once. The handler only writes the signal's number to a socket pair, which
// is all a signal handler may safely do; a socket notifier reads it in the
// event loop and says it (received). One watcher a process: a second one
// installs nothing. The handlers it replaced come back when it goes.
//
// catchFromNow installs the handlers before any Qt object exists (as the
// program starts): a signal that comes before the watcher and its event
// loop stays in the socket pair, and the watcher made later says it as soon
// as the event loop runs. It lets the three signals through where a parent
// started the program with them blocked.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Puts the handlers in place for the watcher made later; needs no Qt.
    // False when they cannot be (no socket pair): the watcher tries again.
    static bool catchFromNow();

    // The handlers are in place, and this watcher says what they catch.
    bool installed() const { return m_notifier != nullptr; }
    // "SIGTERM", "SIGINT", "SIGHUP"; "signal <n>" for another.
    static QString name(int signal);

signals:
    // A stop signal arrived (its number), in the event loop.
    void received(int signal);

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qelm
