#pragma once

#include "splashtimerset.h"

namespace qelm {

struct SplashClockTimers
{
    enum Id { AlphaTimer, DisplayTimer, GradientTimer };
};

// The three timers of the tracker's splash window.
class SplashClock : public SplashClockTimers, public SplashTimerSet<SplashClockTimers::Id, 3>
{
};

// The splash window's timers on Qt's event loop.
using QtSplashClock = QtSplashTimerSet<SplashClock>;

} // namespace qelm
