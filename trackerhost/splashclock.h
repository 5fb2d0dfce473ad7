#pragma once

#include <functional>

namespace qelm {

// The three timers of the splash window. The real clock runs Qt timers; tests
// put in a clock that they step by hand, so the fade is checked tick by tick.
class SplashClock
{
public:
    enum Timer { AlphaTimer, DisplayTimer, GradientTimer };
    static constexpr int TimerCount = 3;

    virtual ~SplashClock();

    // The handler gets each tick of every timer.
    void setTickHandler(std::function<void(Timer)> handler) { m_handler = std::move(handler); }

    // Starting a running timer changes nothing: it keeps counting from when it
    // was started, as the original's timers did.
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

} // namespace qelm
