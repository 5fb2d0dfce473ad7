#pragma once

// The attendance analysis tests' staff databases are the tracker core's
// (tracker/core/tests/fixture.h): made empty on either backend, then filled
// with the staff, shifts, absences and swipes each test needs.

#include "tracker/core/tests/fixture.h"

namespace analysistest {

using fixture::Absent;
using fixture::dayNumber;
using fixture::Monday;
using fixture::Overtime;
using fixture::StaffDatabase;
using qelm::db::Backend;
using qelm::db::Connection;
using qelm::test::backendRows;
using qelm::test::guidFor;

} // namespace analysistest
