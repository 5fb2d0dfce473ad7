/*
 * Moves the banner one step per tick, with m_shown choosing the direction; reaching the end of a
 * slide flips it and stops the movement.
 */
#include "aboutbanner.h"

namespace qelm {

bool AboutBanner::tick(double controlHeight, double bannerHeight)
{
    if (!m_running)
        return false;
    if (m_shown) {
        m_top += LeaveStep;
        if (m_top >= controlHeight) {
            m_shown = false;
            m_running = false;
        }
    } else {
        m_top -= RiseStep;
        // With a control 1000 high and a banner of 300, a parked banner stops at 700, after 30
        // ticks.
        if (controlHeight - bannerHeight >= m_top) {
            m_shown = true;
            m_running = false;
        }
    }
    return m_running;
}

} // namespace qelm
