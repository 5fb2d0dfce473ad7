#pragma once

#include "splashclock.h"

#include <functional>

namespace qelm {

// The life of the splash window without the window: fade in, stay until the
// display timer has run 3 s from load, fade out, then hand over to the main
// window. Without translucency the first fade tick hands over at once and no
// opacity is ever set.
class SplashSequence
{
public:
    static constexpr int AlphaIntervalMs = 5;
    static constexpr int DisplayIntervalMs = 3000;
    static constexpr int GradientIntervalMs = 10;
    static constexpr int AlphaStep = 5;
    static constexpr int GradientStepTwips = 25;
    static constexpr double GradientStartLeftTwips = -9405;

    struct Actions
    {
        std::function<void(int alpha)> setOpacity; // the whole window at 0..255
        std::function<void()> clearOpacity;        // back to an opaque window
        std::function<void()> showMainWindow;      // shows frmMain
        std::function<void()> closeSplash;         // the last thing the sequence does
        std::function<void(double leftTwips)> moveGradient;
    };

    // Load: starts the three timers and, with translucency, the fade-in at 0.
    SplashSequence(SplashClock &clock, bool useLayeredWindows, Actions actions);
    ~SplashSequence();
    SplashSequence(const SplashSequence &) = delete;
    SplashSequence &operator=(const SplashSequence &) = delete;

    int AlphaLevel() const { return m_alphaLevel; }
    bool FadingIn() const { return m_fadingIn; }
    bool finished() const { return m_finished; }
    double gradientLeft() const { return m_gradientLeft; }

    // The splash window is closed before its time (by the desktop): it hands
    // over to the main window at once, without closing itself again.
    void closedEarly();
    // The splash window goes away: timers stop and the window is opaque again.
    void unload();

private:
    void onTick(SplashClock::Timer timer);
    void alphaTick();
    void displayTick();
    void gradientTick();
    void finish(bool closeWindow);

    SplashClock &m_clock;
    bool m_useLayeredWindows;
    Actions m_actions;
    int m_alphaLevel = 0;
    bool m_fadingIn = false;
    bool m_finished = false;
    bool m_opacityCleared = false;
    double m_gradientLeft = GradientStartLeftTwips;
};

} // namespace qelm
