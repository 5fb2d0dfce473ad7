#pragma once

// A door's site for the synchroniser's tests: a staff database with Ann
// (card CARD1) and Bob (CARD2), and the real door (SwipeQueue, as Glimmet
// runs it) writing its sync files into a folder and settling their lines in
// the database's marks.

#include "modrtvcore.h"
#include "rosterslot.h"
#include "swipequeue.h"

#include "platform/core/connection.h"

#include "testsupport.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include <memory>

namespace doorsite {

inline const QString Ann = qelm::test::guidFor(1);
inline const QString Bob = qelm::test::guidFor(2);
// The door's day, and so the name of its first sync file.
inline const QDate Day(2024, 3, 4);
inline const QString DoorFile = QStringLiteral("20240304-1.sync");

struct Site
{
    std::unique_ptr<qelm::test::ScratchDatabases> places;
    QString location; // a file's path or a server's connection text
    QString connection;
    std::unique_ptr<qelm::db::Connection> c;
};

inline Site makeSite(int backend, const QString &name = QStringLiteral("door"))
{
    Site site;
    site.places = std::make_unique<qelm::test::ScratchDatabases>(qelm::db::Backend(backend));
    site.location = site.places->location(name);
    site.connection = qelm::test::ScratchDatabases::connectionString(site.location);
    site.c = qelm::test::makeStaffDatabase(site.location);
    qelm::test::addStaffMember(*site.c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
    qelm::test::addStaffMember(*site.c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
    return site;
}

// "UserID|time|code" of each swipe stored, sorted.
inline QStringList stored(qelm::db::Connection &c)
{
    QStringList swipes;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster"));
    while (q.next())
        for (int n = 1; n <= qelm::RosterSlot::Count; ++n)
            if (!q.value(qelm::RosterSlot::column("SwipeDate", n)).isNull())
                swipes << QStringLiteral("%1|%2|%3")
                              .arg(q.value(QStringLiteral("UserID")).toString(),
                                   q.value(qelm::RosterSlot::column("SwipeTime", n)).toString())
                              .arg(q.value(qelm::RosterSlot::column("SwipeCode", n)).toInt());
    swipes.sort();
    return swipes;
}

inline QString swipe(const QString &user, const char *time, int code)
{
    return QStringLiteral("%1|%2|%3").arg(user, QLatin1String(time)).arg(code);
}

// Ann's three swipes as readAnnsThree stores them.
inline QStringList annsThree()
{
    return {swipe(Ann, "14:09:05", 1), swipe(Ann, "14:09:07", 2), swipe(Ann, "14:09:08", 1)};
}

// The office removes the swipes of that time, wherever they stand; answers
// how many it removed.
inline int removeAt(qelm::db::Connection &c, const char *time)
{
    int removed = 0;
    for (int n = 1; n <= qelm::RosterSlot::Count; ++n)
        removed += c.execute(QStringLiteral("UPDATE tblRoster SET %1 = NULL, %2 = NULL, %3 = NULL "
                                            "WHERE %2 = ?")
                                 .arg(qelm::RosterSlot::column("SwipeDate", n),
                                      qelm::RosterSlot::column("SwipeTime", n),
                                      qelm::RosterSlot::column("SwipeCode", n)),
                             {QString::fromLatin1(time)});
    return removed;
}

// A trigger of the database refuses new rows of the table (of those for
// which `when` holds, in terms of NEW) with an error, as a site's trigger
// or a full disk on the server fails a write while the database answers;
// or, refuse false, no longer does.
inline void refuseWrites(qelm::db::Connection &c, const QString &table, bool refuse,
                         const QString &when = QStringLiteral("1 = 1"))
{
    qelm::test::refuseWrites(
        c, {QStringLiteral("tst_refuse_") + table, table, when, table + QStringLiteral(" refused")},
        refuse);
}

// Bob's swipes refused, or no longer: a new row of his day is where the
// door's swipe fails.
inline void refuseBob(qelm::db::Connection &c, bool refuse)
{
    refuseWrites(c, QStringLiteral("tblRoster"), refuse,
                 QStringLiteral("NEW.UserID = '%1'").arg(Bob));
}

// The mark the database keeps of the door's file: "<line>" or
// "<line> unsettled <lines>"; empty when it keeps none, or no marks at all.
inline QString mark(qelm::db::Connection &c, const QString &file = DoorFile)
{
    if (!c.tableExists(QStringLiteral("tblDoorSettled")))
        return {};
    QSqlQuery q = c.query(QStringLiteral("SELECT SettledLine, UnsettledLines FROM tblDoorSettled "
                                         "WHERE FileName = ?"),
                          {file});
    if (!q.next())
        return {};
    const QString unsettled = q.value(1).toString();
    return q.value(0).toString()
           + (unsettled.isEmpty() ? QString() : QStringLiteral(" unsettled ") + unsettled);
}

// The door: the real SwipeQueue on the folder and the site's database, its
// cards read on Day. Its outcomes and notes are kept.
class Door
{
public:
    Door(const Site &site, const QString &folder)
    {
        qelm::modRtvCore::closeAll();
        qelm::modRtvCore::setSyncFolder(folder);
        qelm::modRtvCore::setConnectionString(site.connection);
        // A swipe set aside is tried again after a later one is stored, and
        // only every 30 intervals (12 s) while the door idles, so a test
        // decides what comes first.
        queue.setRetryInterval(400);
        claimed = queue.claim();
        queue.connectNow();
    }

    void read(const char *card, int code, const char *time)
    {
        queue.submit(QString::fromLatin1(card), code,
                     QDateTime(Day, QTime::fromString(QString::fromLatin1(time),
                                                      QStringLiteral("HH:mm:ss"))));
    }
    // Ann in at 14:09:05, out at 14:09:07 and in again at 14:09:08: lines 3
    // to 5 of the door's file, each with its outcome (stored) once this
    // answers true.
    bool readAnnsThree()
    {
        read("CARD1", 1, "14:09:05");
        read("CARD1", 2, "14:09:07");
        read("CARD1", 1, "14:09:08");
        return waitRecorded(3) == 3;
    }
    // Waits until count swipes have an outcome; answers how many have.
    qsizetype waitRecorded(qsizetype count, int ms = 30000)
    {
        static_cast<void>(QTest::qWaitFor([&] { return recorded.size() >= count; }, ms));
        return recorded.size();
    }
    // Waits for a note that begins so.
    bool waitNoted(const QString &start, int ms = 30000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant> &args : std::as_const(noted))
                    if (args.first().toString().startsWith(start))
                        return true;
                return false;
            },
            ms);
    }

    qelm::SwipeQueue queue;
    QSignalSpy recorded{&queue, &qelm::SwipeQueue::recorded};
    QSignalSpy noted{&queue, &qelm::SwipeQueue::noted};
    bool claimed = false;
};

} // namespace doorsite
