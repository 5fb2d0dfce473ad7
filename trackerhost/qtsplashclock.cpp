/*
 * Keeps one QTimer for each Timer value, owned by the clock, and passes its timeout to tick() with
 * that value, which is also the index that start, stop and isRunning use.
 */
#include "qtsplashclock.h"

namespace qelm {

QtSplashClock::QtSplashClock(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < TimerCount; ++i) {
        auto *timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, i] { tick(Timer(i)); });
        m_timers[i] = timer;
    }
}

void QtSplashClock::start(Timer timer, int intervalMs)
{
    QTimer *t = m_timers[timer];
    // Starting a running QTimer would begin its interval again, so a repeated start is ignored,
    // even with another interval.
    if (t->isActive())
        return;
    t->start(intervalMs);
}

void QtSplashClock::stop(Timer timer)
{
    m_timers[timer]->stop();
}

bool QtSplashClock::isRunning(Timer timer) const
{
    return m_timers[timer]->isActive();
}

} // namespace qelm
