#pragma once

#include "splashclock.h"

#include <QObject>
#include <QTimer>

#include <array>

namespace qelm {

// The splash window's timers on Qt's event loop.
class QtSplashClock : public QObject, public SplashClock
{
    Q_OBJECT

public:
    explicit QtSplashClock(QObject *parent = nullptr);

    void start(Timer timer, int intervalMs) override;
    void stop(Timer timer) override;
    bool isRunning(Timer timer) const override;

private:
    std::array<QTimer *, TimerCount> m_timers {};
};

} // namespace qelm
