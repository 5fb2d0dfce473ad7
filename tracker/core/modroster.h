#pragma once

#include "rosterrequest.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qelm {

class RosterGrid;

// The roster module of the tracker: it fills the tracker control's
// attendance grid and keeps the request of its last build, which the
// control's double-click, its Re-Create Roster menu and its printed page read
// back. All of it runs on the shared connection.
namespace modRoster {

// Builds the grid (see RosterBuilder): true when it was built; false after
// the message "No Attendance Data Found for the Selected Date" when no roster
// row matched. Sets the six statistics of the library to 0 first. Other
// failures reach the caller.
bool GenerateRoster(const RosterRequest &request, RosterGrid &Grid);
// The same with staff and department given by name.
bool GenerateRoster(qint32 Method, const QDate &StartDate, RosterGrid &Grid,
                    const QString &UserRealName, const QString &DepartmentName,
                    const QString &CompanyID);
// Builds the last grid again with the method, start, staff, department and
// company last shown; nothing before any build.
void RecreateRoster();
// The state of a period total against the member's weekly hours scaled to
// the days shown: 3 over, 4 under, 0 equal or unknown (no tracker record,
// or one that gives no daily hours, ContractPeriod::dailyHours).
qint32 WeekState(qint32 Hours, const QString &UserID, int Days = 7);

// 1 weekly, 2 monthly; 0 before any build.
qint32 RosterMethod();
// The first day of the last build as "dd/MM/yyyy" once a build completed;
// while a build runs, or after one that found nothing, its day number.
QString RosterStartDate();
// The department name of the last build.
QString RosterDepartmentName();
// RosterStartDate as a date; invalid before a completed build.
QDate rosterStart();
// The request of the last build.
RosterRequest lastRequest();
// When the last completed build read the database; invalid before any.
QDateTime builtAt();
// The swipes of the last grid's rows as the database holds them now, stored
// by this program or any other on any PC, against what the grid was built
// from: nothing when they are the same (or before any build), else how many
// more there are now (0 or fewer when swipes were changed or removed).
std::optional<qint64> swipesSinceBuilt();

} // namespace modRoster

} // namespace qelm
