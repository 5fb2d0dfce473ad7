#pragma once

namespace qelm {

// The About banner's slide: it rises from just below the control's bottom
// edge 10 twips a tick and leaves 30 twips a tick. The control's timer calls
// tick() every 10 ms while running() and moves the frame to top().
class AboutBanner
{
public:
    static constexpr int TickMilliseconds = 10;
    static constexpr double RiseStep = 10;
    static constexpr double LeaveStep = 30;

    // True while the banner is fully up (or leaving after being up).
    bool shown() const { return m_shown; }
    bool running() const { return m_running; }
    double top() const { return m_top; }

    // The layout parks the banner below the edge without touching shown().
    void park(double controlHeight) { m_top = controlHeight; }
    // Starts a slide: in when hidden, away when up. A slide under way goes on.
    void start() { m_running = true; }
    // One timer tick; answers whether the slide goes on.
    bool tick(double controlHeight, double bannerHeight);

private:
    bool m_shown = false;
    bool m_running = false;
    double m_top = 0;
};

} // namespace qelm
