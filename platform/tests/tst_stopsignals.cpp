// TERM, INT and HUP raised in the process reach the event loop as
// StopSignals::received, in the order raised; the handlers they replaced
// come back when the watcher goes.

#include "platform/core/stopsignals.h"

#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

#include <csignal>

using namespace qelm;

namespace {

struct sigaction actionOf(int signal)
{
    struct sigaction action = {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

} // namespace

class TstStopSignals : public QObject
{
    Q_OBJECT
private slots:
    void stopSignalsReachTheEventLoop()
    {
        const auto term = actionOf(SIGTERM);
        const auto hangUp = actionOf(SIGHUP);
        {
            StopSignals stops;
            QVERIFY(stops.installed());
            // One watcher a process.
            const StopSignals second;
            QVERIFY(!second.installed());
            // A system call a stop signal breaks into is taken up again.
            QVERIFY(actionOf(SIGTERM).sa_flags & SA_RESTART);
            QSignalSpy received(&stops, &StopSignals::received);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                QCOMPARE(::raise(signal), 0);
            // The handler only wrote: nothing is said outside the event loop.
            QCOMPARE(received.size(), 0);
            QTRY_COMPARE(received.size(), 3);
            QCOMPARE(received.at(0).at(0).toInt(), SIGTERM);
            QCOMPARE(received.at(1).at(0).toInt(), SIGINT);
            QCOMPARE(received.at(2).at(0).toInt(), SIGHUP);
        }
        QVERIFY(actionOf(SIGTERM).sa_handler == term.sa_handler);
        QVERIFY(actionOf(SIGHUP).sa_handler == hangUp.sa_handler);
    }
};

QELM_TEST_GUILESS_MAIN(TstStopSignals)
#include "tst_stopsignals.moc"
