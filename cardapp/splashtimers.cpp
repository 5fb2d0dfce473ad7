/*
 * Puts the splash's two timers on QTimer objects that repeat until stopped and report through
 * tick() with their id.
 */
#include "splashtimers.h"

#include <QTimer>

namespace qelm::cardapp {

SplashTimers::~SplashTimers() = default;

QtSplashTimers::QtSplashTimers(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < TimerCount; ++i) {
        m_timers[i] = new QTimer(this);
        connect(m_timers[i], &QTimer::timeout, this, [this, i] { tick(Timer(i)); });
    }
}

void QtSplashTimers::start(Timer timer, int intervalMs)
{
    // Starting a running QTimer again would begin its interval anew, so a repeated start leaves it
    // alone.
    if (m_timers[timer]->isActive())
        return;
    m_timers[timer]->start(intervalMs);
}

void QtSplashTimers::stop(Timer timer) { m_timers[timer]->stop(); }

bool QtSplashTimers::isRunning(Timer timer) const { return m_timers[timer]->isActive(); }

} // namespace qelm::cardapp
