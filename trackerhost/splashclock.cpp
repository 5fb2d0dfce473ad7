#include "splashclock.h"

namespace qelm {

SplashClock::~SplashClock() = default;

} // namespace qelm
