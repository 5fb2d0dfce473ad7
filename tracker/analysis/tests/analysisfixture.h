#pragma once

// The attendance analysis tests' staff databases are the tracker core's
// (tracker/core/tests/fixture.h): made empty on either backend, then filled
// with the staff, shifts, absences and swipes each test needs.

#include "tracker/core/tests/fixture.h"

namespace analysistest {

using namespace fixture::names;

} // namespace analysistest
