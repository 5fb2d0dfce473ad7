#pragma once

// The recorder's tests and benchmark name the shared staff-database helpers
// of the test-support library as they always have.

#include "rosterslot.h"
#include "testsupport.h"

#include "platform/core/connection.h"

#include <QSqlQuery>
#include <QStringList>

namespace qelm::fixture {

inline std::unique_ptr<db::Connection> createStaffDatabase(const QString &target)
{
    return test::makeStaffDatabase(target);
}

inline void addStaff(db::Connection &c, const QString &userId, const QString &name,
                     const QVariant &card)
{
    test::addStaffMember(c, userId, name, card);
}

inline QString userIdFor(int number)
{
    return test::guidFor(number);
}

// "UserID|time|code" of each swipe stored in tblRoster, sorted.
inline QStringList storedSwipes(db::Connection &c)
{
    QStringList swipes;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster"));
    while (q.next())
        for (int n = 1; n <= RosterSlot::Count; ++n)
            if (!q.value(QStringLiteral("SwipeDate%1").arg(n)).isNull())
                swipes << QStringLiteral("%1|%2|%3")
                              .arg(q.value(QStringLiteral("UserID")).toString(),
                                   q.value(QStringLiteral("SwipeTime%1").arg(n)).toString())
                              .arg(q.value(QStringLiteral("SwipeCode%1").arg(n)).toInt());
    swipes.sort();
    return swipes;
}

} // namespace qelm::fixture
