#pragma once

#include "splashtimerset.h"

namespace qelm::cardapp {

struct SplashTimerIds
{
    enum Id { AlphaTimer, HoldTimer };
};

// The card application's splash window's two timers.
class SplashTimers : public SplashTimerIds, public SplashTimerSet<SplashTimerIds::Id, 2>
{
};

// The splash window's timers on Qt's event loop.
using QtSplashTimers = QtSplashTimerSet<SplashTimers>;

} // namespace qelm::cardapp
