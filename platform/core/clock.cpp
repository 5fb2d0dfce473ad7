/*
 * Reads local time through one replaceable provider, shared by the whole process behind a mutex.
 * Clock's readers go through rawNow, which falls back to the system time while no provider is set.
 * ScopedClock swaps in a provider of its own and puts the former one back when destroyed, so
 * nested scopes must end in the reverse order of their making.
 */
#include "clock.h"

#include <QMutex>

namespace qelm {

namespace {

struct ClockState
{
    QMutex mutex;
    std::function<QDateTime()> provider;
};

ClockState &state()
{
    static ClockState s;
    return s;
}

QDateTime rawNow()
{
    ClockState &s = state();
    std::function<QDateTime()> provider;
    {
        // Held just for the copy: the provider itself runs unlocked, so one that sets another
        // provider cannot deadlock.
        QMutexLocker lock(&s.mutex);
        provider = s.provider;
    }
    return provider ? provider() : QDateTime::currentDateTime();
}

std::function<QDateTime()> exchangeProvider(std::function<QDateTime()> provider)
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    std::swap(s.provider, provider);
    return provider;
}

} // namespace

QDateTime Clock::now()
{
    QDateTime t = rawNow();
    const QTime time = t.time();
    t.setTime(QTime(time.hour(), time.minute(), time.second()));
    return t;
}

QDateTime Clock::preciseNow()
{
    return rawNow();
}

QDate Clock::today()
{
    return rawNow().date();
}

QTime Clock::time()
{
    return now().time();
}

double Clock::timer()
{
    return rawNow().time().msecsSinceStartOfDay() / 1000.0;
}

void Clock::setNowProvider(std::function<QDateTime()> provider)
{
    exchangeProvider(std::move(provider));
}

void Clock::resetNowProvider()
{
    exchangeProvider({});
}

ScopedClock::ScopedClock(const QDateTime &fixed) : m_fixed(std::make_shared<QDateTime>(fixed))
{
    // The lambda shares ownership, so a copy still running in rawNow outlives the scope.
    std::shared_ptr<QDateTime> value = m_fixed;
    m_previous = exchangeProvider([value] { return *value; });
}

ScopedClock::~ScopedClock()
{
    exchangeProvider(std::move(m_previous));
}

void ScopedClock::set(const QDateTime &fixed)
{
    *m_fixed = fixed;
}

void ScopedClock::advanceSeconds(qint64 seconds)
{
    *m_fixed = m_fixed->addSecs(seconds);
}

} // namespace qelm
