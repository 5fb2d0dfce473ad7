#pragma once

#include "rosterrequest.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

class RosterGrid;

namespace db {
class Connection;
}

// Builds the weekly or monthly attendance grid from tblRoster: one row a
// staff member (UserID as the row's item data, the name in column 1), one
// column a day showing the first in-swipe and the last out-swipe coloured by
// the day's state against the contract covering that day, and the period's
// hours coloured against the hours its days' contracts expect. Only the
// period's roster rows are read, and each member's absences, contract
// periods and overtime once for the whole period; a monthly grid still gives
// a row to every member with any roster row.
class RosterBuilder
{
public:
    explicit RosterBuilder(db::Connection &connection);

    // Fills the grid as a completed build leaves it and answers true; false
    // when no roster row matches, leaving the grid cleared to 2 rows and 2
    // columns. A method other than weekly or monthly only clears the grid.
    // Day column widths follow the grid's Width. Database failures and
    // unreadable swipe times reach the caller.
    bool build(const RosterRequest &request, RosterGrid &grid);

    // The period total of the last column: a whole number of hours alone
    // ("40", "0"), else hours and minutes ("37:30", "07:15").
    static QString totalText(qint64 minutes);
    // The state of a period total in whole hours against the weekly hours
    // scaled to the days shown: 3 over, 4 under, 0 equal or no weekly hours.
    static qint32 periodState(qint64 hours, const QVariant &weeklyHours, int days);
    // The same against the hours expected (MemberDays::Member::expectedHours).
    static qint32 periodState(qint64 hours, std::optional<double> expected);

private:
    struct Filter;
    Filter filterFor(const RosterRequest &request);
    QString lookUp(const QString &sql, const QVariantList &params);

    db::Connection &m_connection;
};

} // namespace qelm
