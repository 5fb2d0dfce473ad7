/*
 * Runs attendance grid builds and remembers the last one for the whole program. GenerateRoster
 * stores the request and grid, lets RosterBuilder fill the grid and, on success, keeps the reading
 * time and the swipes it read. The other functions answer from that state, repeat the build, or
 * compare its swipes with the database. Start date, reading time and swipe comparison count as
 * known only while the built flag is set.
 */
#include "modroster.h"

#include "contractperiods.h"
#include "rosterbuilder.h"
#include "rostergrid.h"

#include "shareddatabase.h"
#include "trackerstate.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/core/vbrt.h"

#include <QPointer>
#include <QSqlQuery>

namespace qelm::modRoster {

namespace {

struct State
{
    qint32 method = 0;
    QString startDate;
    RosterRequest request;
    // The pointer clears itself when the grid is destroyed, so RecreateRoster then does nothing
    // instead of writing to a grid that is gone.
    QPointer<RosterGrid> grid;
    bool built = false;
    QDateTime builtAt;
    RosterBuilder::Swipes swipes;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

bool GenerateRoster(const RosterRequest &request, RosterGrid &Grid)
{
    TrackerState &stats = trackerState();
    stats.AbsentHours = stats.OvertimeHours = stats.OverWorkedHours = 0;
    stats.UnderWorkedHours = stats.SwipeErrorHours = stats.AttendedHours = 0;
    State &s = state();
    s.startDate = QString::number(qint64(DateFunctions().DateToDayNumber(request.start)));
    s.method = request.method;
    s.request = request;
    s.grid = &Grid;
    // Cleared before the build, so that one that finds nothing or throws does not pass off the
    // previous reading time and swipes as its own.
    s.built = false;

    RosterBuilder builder(sharedDatabase());
    // Taken before the first read: a swipe stored while the build runs is then later than builtAt,
    // not hidden behind it.
    const QDateTime reading = Clock::now();
    if (!builder.build(request, Grid)) {
        MsgBox(QStringLiteral("No Attendance Data Found for the Selected Date"), vbInformation);
        return false;
    }
    s.startDate = request.start.toString(QStringLiteral("dd/MM/yyyy"));
    s.built = true;
    s.builtAt = reading;
    s.swipes = builder.swipesRead();
    return true;
}

bool GenerateRoster(qint32 Method, const QDate &StartDate, RosterGrid &Grid,
                    const QString &UserRealName, const QString &DepartmentName,
                    const QString &CompanyID)
{
    RosterRequest request;
    request.method = Method;
    request.start = StartDate;
    request.userRealName = UserRealName;
    request.departmentName = DepartmentName;
    request.companyId = CompanyID;
    return GenerateRoster(request, Grid);
}

void RecreateRoster()
{
    State &s = state();
    if (!s.grid)
        return;
    // The stored request goes in by reference, so GenerateRoster assigns it to itself;
    // RosterRequest must keep bearing that.
    GenerateRoster(s.request, *s.grid);
}

qint32 WeekState(qint32 Hours, const QString &UserID, int Days)
{
    QSqlQuery info = sharedDatabase().query(
        QStringLiteral("SELECT WeeklyHours, WeeklyShifts FROM tblTrackerUserInfo WHERE UserID = ?"),
        {UserID});
    // A record that gives no daily hours expects nothing: the total is black.
    if (!info.next() || !ContractPeriod::dailyHours(info.value(0), info.value(1)))
        return 0;
    return RosterBuilder::periodState(Hours, info.value(0), Days);
}

qint32 RosterMethod()
{
    return state().method;
}

QString RosterStartDate()
{
    return state().startDate;
}

QString RosterDepartmentName()
{
    return state().request.departmentName;
}

QDate rosterStart()
{
    const State &s = state();
    return s.built ? s.request.start : QDate();
}

RosterRequest lastRequest()
{
    return state().request;
}

QDateTime builtAt()
{
    const State &s = state();
    return s.built ? s.builtAt : QDateTime();
}

std::optional<qint64> swipesSinceBuilt()
{
    const State &s = state();
    if (!s.built)
        return std::nullopt;
    const RosterBuilder::Swipes now = RosterBuilder(sharedDatabase()).swipesNow(s.request);
    // The whole reading is compared, not just the count, so an edited swipe shows as well. From 40
    // swipes to 42 gives 2; one changed among 40 gives 0, which is not the same as nothing.
    if (now == s.swipes)
        return std::nullopt;
    return now.count - s.swipes.count;
}

} // namespace qelm::modRoster
