#pragma once

// The tracker library's module of shared routines, as its callers know it:
// modGeneral::GetDayState, modGeneral::FillStaffCombo and so on.
#include "backuparchive.h"
#include "cardidcheck.h"
#include "datehelpers.h"
#include "daystate.h"
#include "fillers.h"
#include "formhelpers.h"
#include "recordlookups.h"
#include "reporttables.h"
