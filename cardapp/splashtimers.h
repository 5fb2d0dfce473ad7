#pragma once

#include <QObject>

#include <array>
#include <functional>

class QTimer;

namespace qelm::cardapp {

// The splash window's two timers. The program runs them on Qt timers; tests
// put in timers they tick by hand, so the fade is checked step by step.
class SplashTimers
{
public:
    enum Timer { AlphaTimer, HoldTimer };
    static constexpr int TimerCount = 2;

    virtual ~SplashTimers();

    void setTickHandler(std::function<void(Timer)> handler) { m_handler = std::move(handler); }

    // Starting a running timer changes nothing.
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

class QtSplashTimers : public QObject, public SplashTimers
{
    Q_OBJECT

public:
    explicit QtSplashTimers(QObject *parent = nullptr);

    void start(Timer timer, int intervalMs) override;
    void stop(Timer timer) override;
    bool isRunning(Timer timer) const override;

private:
    std::array<QTimer *, TimerCount> m_timers {};
};

} // namespace qelm::cardapp
