#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>

namespace qelm {

// The one source of "now" and "today" for the whole suite, so that tests and
// replays can fix the time. Values are local time in whole seconds, as Now
// gives them to the runtime and to SQL.
class Clock
{
public:
    static QDateTime now();
    // As now(), keeping the milliseconds: for stamps that order events.
    static QDateTime preciseNow();
    static QDate today();
    static QTime time();
    // Seconds since midnight with fractions (the runtime's Timer).
    static double timer();

    static void setNowProvider(std::function<QDateTime()> provider);
    static void resetNowProvider();
};

// Fixes the clock for its lifetime and restores the previous source after.
class ScopedClock
{
public:
    explicit ScopedClock(const QDateTime &fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

    void set(const QDateTime &fixed);
    void advanceSeconds(qint64 seconds);

private:
    std::shared_ptr<QDateTime> m_fixed;
    std::function<QDateTime()> m_previous;
};

} // namespace qelm
