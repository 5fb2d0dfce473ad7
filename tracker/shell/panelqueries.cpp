/*
 * Answers the panels' questions to the database passed in, such as staff keyed by ID and the
 * latest swipe day, and works out the time sheet's first day.
 */
#include "panelqueries.h"

#include "platform/core/connection.h"

#include <QSqlQuery>

namespace qelm {

namespace {

QList<KeyedName> keyedNames(db::Connection &database, const QString &sql)
{
    QList<KeyedName> rows;
    QSqlQuery q = database.query(sql);
    // Column 0 must be the key and column 1 the name.
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

} // namespace

QList<KeyedName> PanelQueries::allStaff(db::Connection &database)
{
    return keyedNames(database, QStringLiteral("SELECT UserID, UserRealName FROM tblUsers "
                                               "ORDER BY UserRealName, UserID"));
}

std::optional<int> PanelQueries::latestSwipeDay(db::Connection &database)
{
    const QVariant latest =
        database.scalar(QStringLiteral("SELECT MAX(SwipeDate1) FROM tblRoster"));
    // MAX over an empty table still returns a row, holding NULL.
    if (!latest.isValid() || latest.isNull())
        return std::nullopt;
    return latest.toInt();
}

bool PanelQueries::hasRosterRows(db::Connection &database, int startDay, int endDay)
{
    QSqlQuery q =
        database.query(QStringLiteral("SELECT 1 FROM tblRoster WHERE SwipeDate1 BETWEEN ? AND ?"),
                       {startDay, endDay});
    return q.next();
}

QDate PanelQueries::timeSheetStart(const QDate &latest)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Wednesday goes back 3 days and Sunday
    // 7.
    return latest.addDays(-latest.dayOfWeek());
}

} // namespace qelm
