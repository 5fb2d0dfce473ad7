#pragma once

#include "splashtimers.h"

#include <functional>

namespace qelm::cardapp {

// The splash window's life without the window: where the desktop shows window
// opacity it fades in by 5 every 5 ms from 0 to 255, holds 2000 ms, fades out
// to 0 and then hands over to the main window; elsewhere the first fade tick
// hands over at once. The hand-over happens exactly once.
class SplashFade
{
public:
    static constexpr int AlphaIntervalMs = 5;
    static constexpr int HoldIntervalMs = 2000;
    static constexpr int AlphaStep = 5;

    struct Actions
    {
        std::function<void(int alpha)> setOpacity; // the whole window at 0..255
        std::function<void()> pumpEvents;          // lets pending window events run
        std::function<void()> showMainWindow;      // loads and shows frmMain, ends the splash
    };

    // The window's load: the fade timer starts, and with opacity the window
    // starts fully transparent.
    SplashFade(SplashTimers &timers, bool useLayeredWindows, Actions actions);
    ~SplashFade();
    SplashFade(const SplashFade &) = delete;
    SplashFade &operator=(const SplashFade &) = delete;

    int AlphaLevel() const { return m_alphaLevel; }
    bool FadingIn() const { return m_fadingIn; }
    bool finished() const { return m_finished; }

    void tmrAlpha_Timer();
    void Timer_Timer();
    void StartHoldTimer();

private:
    void finish();

    SplashTimers &m_timers;
    bool m_useLayered;
    Actions m_actions;
    int m_alphaLevel = 0;
    bool m_fadingIn = false;
    bool m_finished = false;
    bool m_inTick = false;
};

} // namespace qelm::cardapp
