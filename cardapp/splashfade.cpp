/*
 * Runs the splash as a small state machine on two timers: the alpha timer steps the opacity up,
 * the hold timer waits, and the alpha timer then steps it down until finish() hands over.
 * m_fadingIn tells the two passes of the alpha timer apart. Without opacity it stays false and the
 * level stays 0, so the first tick goes straight to finish().
 */
#include "splashfade.h"

namespace qelm::cardapp {

SplashFade::SplashFade(SplashTimers &timers, bool useLayeredWindows, Actions actions)
    : m_timers(timers), m_useLayered(useLayeredWindows), m_actions(std::move(actions))
{
    m_timers.setTickHandler([this](SplashTimers::Timer timer) {
        if (timer == SplashTimers::AlphaTimer)
            tmrAlpha_Timer();
        else
            Timer_Timer();
    });
    m_alphaLevel = 0;
    if (m_useLayered) {
        m_fadingIn = true;
        if (m_actions.setOpacity)
            m_actions.setOpacity(0);
    }
    m_timers.start(SplashTimers::AlphaTimer, AlphaIntervalMs);
}

SplashFade::~SplashFade()
{
    // The handler captures this, so it is cleared before the object goes.
    m_timers.setTickHandler({});
    m_timers.stop(SplashTimers::AlphaTimer);
    m_timers.stop(SplashTimers::HoldTimer);
}

void SplashFade::StartHoldTimer()
{
    m_timers.start(SplashTimers::HoldTimer, HoldIntervalMs);
}

void SplashFade::tmrAlpha_Timer()
{
    // The events pumped inside a tick may deliver the next tick.
    if (m_finished || m_inTick)
        return;
    m_inTick = true;
    if (m_fadingIn) {
        // 51 ticks bring the level from 0 to 255; the 52nd only changes over to the hold.
        if (m_alphaLevel > 254) {
            m_fadingIn = false;
            m_timers.stop(SplashTimers::AlphaTimer);
            StartHoldTimer();
        } else {
            m_alphaLevel += AlphaStep;
        }
    } else {
        if (m_alphaLevel <= 0) {
            m_timers.stop(SplashTimers::AlphaTimer);
            m_inTick = false;
            finish();
            return;
        }
        m_alphaLevel -= AlphaStep;
    }
    if (m_actions.pumpEvents)
        m_actions.pumpEvents();
    if (m_actions.setOpacity)
        m_actions.setOpacity(m_alphaLevel);
    if (m_actions.pumpEvents)
        m_actions.pumpEvents();
    m_inTick = false;
}

void SplashFade::Timer_Timer()
{
    // The hold is over: the fade timer runs again, now fading out.
    if (m_useLayered && !m_finished)
        m_timers.start(SplashTimers::AlphaTimer, AlphaIntervalMs);
}

void SplashFade::finish()
{
    if (m_finished)
        return;
    // Set before the callback, so a tick arriving while the main window loads does nothing.
    m_finished = true;
    m_timers.stop(SplashTimers::HoldTimer);
    if (m_actions.showMainWindow)
        m_actions.showMainWindow();
}

} // namespace qelm::cardapp
