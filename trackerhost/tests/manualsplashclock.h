#pragma once

#include "trackerhost/splashclock.h"

#include <QtGlobal>

#include <array>

// A splash clock stepped by the test: advanceTo() fires every tick that falls
// due, in time order, and a timer may be slowed down to act out a busy machine.
class ManualSplashClock : public qelm::SplashClock
{
public:
    void start(Timer timer, int intervalMs) override
    {
        if (m_running[timer])
            return;
        m_running[timer] = true;
        m_interval[timer] = m_slowed[timer] > 0 ? m_slowed[timer] : intervalMs;
        m_due[timer] = m_now + m_interval[timer];
    }
    void stop(Timer timer) override { m_running[timer] = false; }
    bool isRunning(Timer timer) const override { return m_running[timer]; }

    void slowDown(Timer timer, int intervalMs) { m_slowed[timer] = intervalMs; }
    qint64 now() const { return m_now; }

    void advanceTo(qint64 ms)
    {
        for (;;) {
            int next = -1;
            for (int t = 0; t < TimerCount; ++t) {
                if (m_running[t] && m_due[t] <= ms && (next < 0 || m_due[t] < m_due[next]))
                    next = t;
            }
            if (next < 0)
                break;
            m_now = m_due[next];
            m_due[next] += m_interval[next];
            tick(Timer(next));
        }
        m_now = ms;
    }

private:
    qint64 m_now = 0;
    std::array<bool, TimerCount> m_running{};
    std::array<int, TimerCount> m_interval{};
    std::array<int, TimerCount> m_slowed{};
    std::array<qint64, TimerCount> m_due{};
};
