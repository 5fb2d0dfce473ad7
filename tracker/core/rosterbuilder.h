#pragma once

#include "rosterrequest.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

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

    // The swipes a grid's rows hold: how many, and a digest of every swipe's
    // day and time by member, whatever order the rows come in. Two readings
    // differ when a swipe was stored, changed or removed between them, by
    // this program or any other on any PC; the codes a day's analysis
    // stores on swipes do not count.
    struct Swipes
    {
        qint64 count = 0;
        QByteArray digest;
        bool operator==(const Swipes &) const = default;
    };
    // The swipes of the rows the last build read.
    const Swipes &swipesRead() const { return m_swipesRead; }
    // The swipes of the rows a build of the request reads, as the database
    // holds them now.
    Swipes swipesNow(const RosterRequest &request);

    // The period total of the last column: a whole number of hours alone
    // ("40", "0"), else hours and minutes ("37:30", "07:15").
    static QString totalText(qint64 minutes);
    // The state of a period total in whole hours against the weekly hours
    // scaled to the days shown, rounded to whole hours the same way (halves
    // to even), so that 37.5 hours worked of 37.5 expected are equal: 3
    // over, 4 under, 0 equal or no weekly hours.
    static qint32 periodState(qint64 hours, const QVariant &weeklyHours, int days);
    // The same against the hours expected (MemberDays::Member::expectedHours).
    static qint32 periodState(qint64 hours, std::optional<double> expected);

private:
    struct Filter;
    Filter filterFor(const RosterRequest &request);
    // The first and last day numbers of the request's grid.
    static std::pair<qint32, qint32> period(const RosterRequest &request);
    // The clause that reads a grid's rows (the days either side too, for the
    // nights that cross its ends), with its values.
    static QString rowsClause(const Filter &filter, qint32 first, qint32 last,
                              QVariantList &params);
    QString lookUp(const QString &sql, const QVariantList &params);
    struct PeriodRows;
    // The rows of the period (and the days either side) by member, and the
    // members whose rows give the grid a row, in the database's order.
    PeriodRows readPeriod(const Filter &filter, qint32 first, qint32 last, bool weekly);
    // Every member with any roster row, as a monthly grid lists them.
    QStringList everyMember(const Filter &filter, const PeriodRows &period);

    db::Connection &m_connection;
    Swipes m_swipesRead;
};

} // namespace qelm
