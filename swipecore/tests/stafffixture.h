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

// The office removes the swipes at this time, wherever they stand; answers
// how many it removed.
inline int removeSwipesAt(db::Connection &c, const QString &time)
{
    int removed = 0;
    for (int n = 1; n <= RosterSlot::Count; ++n)
        removed += c.execute(QStringLiteral("UPDATE tblRoster SET %1 = NULL, %2 = NULL, %3 = NULL "
                                            "WHERE %2 = ?")
                                 .arg(RosterSlot::column("SwipeDate", n),
                                      RosterSlot::column("SwipeTime", n),
                                      RosterSlot::column("SwipeCode", n)),
                             {time});
    return removed;
}

// A trigger of the database refuses the member's tblRoster rows with the
// error `why` (as a deadlock, a timeout or a full disk on the server would
// fail a write while the database answers), or no longer does.
// tag names the trigger, so that several members' rows can be refused apart.
inline void refuseRows(db::Connection &c, const QString &userId, bool refuse,
                       const QString &why = QStringLiteral("refused by a trigger"),
                       const QString &tag = QString())
{
    const bool sqlite = c.backend() == db::Backend::SQLite;
    const QString name = QStringLiteral("tst_refuse") + tag;
    if (!refuse) {
        if (sqlite) {
            c.execute(QStringLiteral("DROP TRIGGER %1_i").arg(name));
            c.execute(QStringLiteral("DROP TRIGGER %1_u").arg(name));
        } else {
            c.execute(QStringLiteral("DROP TRIGGER %1 ON tblRoster").arg(name));
        }
        return;
    }
    if (sqlite) {
        for (const char *event : {"INSERT", "UPDATE"})
            c.execute(QStringLiteral("CREATE TRIGGER %5_%1 BEFORE %2 ON tblRoster WHEN "
                                     "NEW.UserID = '%3' BEGIN SELECT RAISE(ABORT, '%4'); END")
                          .arg(QChar::fromLatin1(char(event[0] | 0x20)), QLatin1String(event),
                               userId, why, name));
        return;
    }
    c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %3() RETURNS trigger AS $$ "
                             "BEGIN IF NEW.userid = '%1' THEN RAISE EXCEPTION '%2'; "
                             "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                  .arg(userId, why, name));
    c.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON tblRoster "
                             "FOR EACH ROW EXECUTE FUNCTION %1()")
                  .arg(name));
}

} // namespace qelm::fixture
