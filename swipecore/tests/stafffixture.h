#pragma once

// The recorder's tests and benchmark name the shared staff-database helpers
// of the test-support library as they always have.

#include "rosterslot.h"
#include "syncfilereader.h"
#include "testsupport.h"

#include "platform/core/connection.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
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

// One swipe line of a sync file in a door's folder: the file's name, its
// line, and the swipe as the roster holds it ("UserID|time|code"), its card
// turned into its holder's UserID by `holders`.
struct FileSwipe
{
    QString file;
    qint64 line = 0;
    QString swipe;
};

inline QList<FileSwipe> fileSwipes(const QString &folder, const QHash<QString, QString> &holders)
{
    QList<FileSwipe> swipes;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.sync")}, QDir::Files)) {
        SyncFileReader reader(dir.filePath(name));
        SyncFileReader::NumberedLine line;
        while (reader.next(line)) {
            const auto swipe = SyncFileReader::checkRecord(line, nullptr);
            if (!swipe)
                continue;
            const QString user = holders.value(swipe->identifier, swipe->identifier);
            swipes.append({name, line.number,
                           QStringLiteral("%1|%2|%3").arg(user, swipe->time).arg(swipe->code)});
        }
    }
    return swipes;
}

// A trigger of the database refuses the member's tblRoster rows with the
// error `why` (as a deadlock, a timeout or a full disk on the server would
// fail a write while the database answers), or no longer does.
// tag names the trigger, so that several members' rows can be refused apart.
inline void refuseRows(db::Connection &c, const QString &userId, bool refuse,
                       const QString &why = QStringLiteral("refused by a trigger"),
                       const QString &tag = QString())
{
    test::refuseWrites(c,
                       {QStringLiteral("tst_refuse") + tag, QStringLiteral("tblRoster"),
                        QStringLiteral("NEW.UserID = '%1'").arg(userId), why, true},
                       refuse);
}

// What the door's list (UnstoredSwipes.lst) in a folder holds that still
// waits: each record whose line is before its file's last line, as
// "<name> <line> of <last>"; none when every file it names is settled
// through (a file settled in the door's last run stays listed until the
// next start finds it in the database's marks) or there is no list.
inline QStringList listedWaiting(const QString &folder)
{
    QStringList waiting;
    QFile list(QDir(folder).filePath(QStringLiteral("UnstoredSwipes.lst")));
    if (!list.open(QIODevice::ReadOnly))
        return waiting;
    const QByteArray bytes = list.readAll();
    for (qsizetype at = 0; at + 64 <= bytes.size(); at += 64) {
        const QString name = QString::fromUtf8(bytes.mid(at, 42)).trimmed();
        const qint64 line = bytes.mid(at + 42, 12).toLongLong();
        QFile file(QDir(folder).filePath(name));
        qint64 last = 0;
        if (file.open(QIODevice::ReadOnly))
            last = file.readAll().count('\n');
        if (line < last)
            waiting << QStringLiteral("%1 %2 of %3").arg(name).arg(line).arg(last);
    }
    return waiting;
}

} // namespace qelm::fixture
