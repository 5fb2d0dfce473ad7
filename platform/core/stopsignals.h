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
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The handlers are in place.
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
