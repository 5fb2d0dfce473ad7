/*
 * Runs the splash window's fades purely from clock ticks: the constructor installs the tick
 * handler and starts the timers, and onTick passes a tick to the step for its timer. The alpha
 * level climbs to 255, holds until a display tick starts the alpha timer again, then falls to 0,
 * where finish hands over to the main window. Once m_finished is set, later ticks change nothing.
 */
#include "splashsequence.h"

namespace qelm {

SplashSequence::SplashSequence(SplashClock &clock, bool useLayeredWindows, Actions actions)
    : m_clock(clock), m_useLayeredWindows(useLayeredWindows), m_actions(std::move(actions))
{
    m_clock.setTickHandler([this](SplashClock::Timer timer) { onTick(timer); });
    if (m_useLayeredWindows) {
        m_fadingIn = true;
        if (m_actions.setOpacity)
            m_actions.setOpacity(0);
    }
    m_clock.start(SplashClock::GradientTimer, GradientIntervalMs);
    m_clock.start(SplashClock::AlphaTimer, AlphaIntervalMs);
    m_clock.start(SplashClock::DisplayTimer, DisplayIntervalMs);
}

SplashSequence::~SplashSequence()
{
    // The clock must outlive the sequence, and a handler left behind in it would use a destroyed
    // object.
    m_clock.setTickHandler({});
}

void SplashSequence::onTick(SplashClock::Timer timer)
{
    if (m_finished)
        return;
    switch (timer) {
    case SplashClock::AlphaTimer:
        alphaTick();
        break;
    case SplashClock::DisplayTimer:
        displayTick();
        break;
    case SplashClock::GradientTimer:
        gradientTick();
        break;
    }
}

void SplashSequence::alphaTick()
{
    if (m_fadingIn) {
        // Steps of 5 reach 255 after 51 ticks; the 52nd ends the fade-in and sends 255 once more.
        if (m_alphaLevel >= 255) {
            m_fadingIn = false;
            m_clock.stop(SplashClock::AlphaTimer);
            // Already running since load, so it keeps its count from there.
            m_clock.start(SplashClock::DisplayTimer, DisplayIntervalMs);
        } else {
            m_alphaLevel += AlphaStep;
        }
    } else {
        if (m_alphaLevel <= 0) {
            // Returning at once keeps setOpacity from running after finish has cleared the
            // opacity.
            finish(true);
            return;
        }
        m_alphaLevel -= AlphaStep;
    }
    if (m_actions.setOpacity)
        m_actions.setOpacity(m_alphaLevel);
}

void SplashSequence::displayTick()
{
    // During the fade-in the fade timer already runs and nothing changes;
    // after it, this starts the fade-out.
    m_clock.start(SplashClock::AlphaTimer, AlphaIntervalMs);
}

void SplashSequence::gradientTick()
{
    m_gradientLeft += GradientStepTwips;
    if (m_actions.moveGradient)
        m_actions.moveGradient(m_gradientLeft);
}

void SplashSequence::closedEarly()
{
    if (!m_finished)
        finish(false);
}

void SplashSequence::finish(bool closeWindow)
{
    // Set before the actions run, so a closedEarly call made while they show or close windows does
    // not finish a second time.
    m_finished = true;
    m_clock.stop(SplashClock::AlphaTimer);
    m_clock.stop(SplashClock::DisplayTimer);
    m_clock.stop(SplashClock::GradientTimer);
    if (m_actions.showMainWindow)
        m_actions.showMainWindow();
    unload();
    if (closeWindow && m_actions.closeSplash)
        m_actions.closeSplash();
}

void SplashSequence::unload()
{
    m_finished = true;
    m_clock.stop(SplashClock::AlphaTimer);
    m_clock.stop(SplashClock::DisplayTimer);
    m_clock.stop(SplashClock::GradientTimer);
    // unload may run again after finish; m_opacityCleared keeps clearOpacity to one call.
    if (m_useLayeredWindows && !m_opacityCleared) {
        m_opacityCleared = true;
        if (m_actions.clearOpacity)
            m_actions.clearOpacity();
    }
}

} // namespace qelm
