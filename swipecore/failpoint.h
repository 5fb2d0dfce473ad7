#pragma once

namespace qelm {

// Crash points of the door, for the tests that kill it at one: when the
// environment variable QELM_FAILPOINT names the point ("<point>", or
// "<point>:<n>" for its n-th passing), the process is killed there
// (SIGKILL: nothing of it runs on, as after kill -9 or a power cut of the
// program). Read once; a process without the variable pays one test of a
// flag at each point.
void failpoint(const char *point);
// Whether a write at the point is to fail as on a full disk: while the
// environment variable QELM_FAILPOINT_FULL is "<point>:<n>", its first n
// passings fail. Read at each passing (the points are not on a card's road).
bool failsAsFull(const char *point);

} // namespace qelm
