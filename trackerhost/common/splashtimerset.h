#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

namespace qelm {

// The timers of a splash window: Count of them, named by the enumeration Ids
// (0 to Count - 1). The programs run them on Qt timers (QtSplashTimerSet);
// tests put in a set they step by hand, so a fade is checked tick by tick.
template <typename Ids, int Count> class SplashTimerSet
{
public:
    using Timer = Ids;
    static constexpr int TimerCount = Count;

    virtual ~SplashTimerSet() = default;

    // The handler gets each tick of every timer.
    void setTickHandler(std::function<void(Timer)> handler) { m_handler = std::move(handler); }

    // Starting a running timer changes nothing: it keeps counting from when it
    // was started, which the splash's steps rely on.
    virtual void start(Timer timer, int intervalMs) = 0;
    virtual void stop(Timer timer) = 0;
    virtual bool isRunning(Timer timer) const = 0;

protected:
    void tick(Timer timer)
    {
        if (m_handler)
            m_handler(timer);
    }

private:
    std::function<void(Timer)> m_handler;
};

// A splash window's timer set (a SplashTimerSet) on Qt's event loop.
template <typename Set> class QtSplashTimerSet : public Set
{
public:
    QtSplashTimerSet()
    {
        for (int i = 0; i < Set::TimerCount; ++i) {
            auto *timer = new QTimer(&m_owner);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, &m_owner,
                             [this, i] { this->tick(typename Set::Timer(i)); });
            m_timers[i] = timer;
        }
    }

    void start(typename Set::Timer timer, int intervalMs) override
    {
        if (!m_timers[timer]->isActive())
            m_timers[timer]->start(intervalMs);
    }
    void stop(typename Set::Timer timer) override { m_timers[timer]->stop(); }
    bool isRunning(typename Set::Timer timer) const override { return m_timers[timer]->isActive(); }

private:
    QObject m_owner; // the timers' parent
    std::array<QTimer *, Set::TimerCount> m_timers{};
};

} // namespace qelm
