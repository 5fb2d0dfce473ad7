/*
 * Turns the filled slots of tblRoster into one sync file. The write method flattens the rows into
 * a list of swipes, sorts it, numbers equal swipes and then hands the whole list to
 * SyncFileWriter. Creating the test database is a separate step, and write reads whichever
 * database its caller names.
 */
#include "testerfile.h"

#include "syncfilewriter.h"

#include "dum.h"
#include "rosterslot.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

#include <QFileInfo>

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <tuple>

namespace qelm::fennix {

QString TesterFile::testDatabasePath()
{
    return joinPath(appFolder(), QStringLiteral("FennixTest.mdb"));
}

bool TesterFile::makeTestDatabase()
{
    const QString path = testDatabasePath();
    if (QFileInfo::exists(path))
        return false;
    if (!DUM().CreateStaffDatabase(path, true, false)) {
        throw VbError(vberr::PathFileAccess, QStringLiteral("TesterFile::makeTestDatabase"),
                      QStringLiteral("The test database %1 could not be made.").arg(path));
    }
    return true;
}

int TesterFile::write(const QString &databasePath, const QString &folder)
{
    const std::unique_ptr<db::Connection> connection(
        db::Connection::open(db::ConnectionString::forSetting(databasePath)));
    // Every filled slot of every row; the column names come from the one
    // list of slots.
    QStringList columns{QStringLiteral("UserID")};
    for (int n = 1; n <= RosterSlot::Count; ++n) {
        columns << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n)
                << RosterSlot::column("SwipeCode", n);
    }
    QList<SyncSwipe> swipes;
    QSqlQuery q = connection->query(
        QStringLiteral("SELECT %1 FROM tblRoster").arg(columns.join(QStringLiteral(", "))));
    while (q.next()) {
        const QString userId = q.value(0).toString();
        for (int n = 0; n < RosterSlot::Count; ++n) {
            // Column 0 is UserID and n counts from 0 here, so a slot's date, time and code stand
            // at 1 + 3n, 2 + 3n and 3 + 3n: the second slot (n = 1) is read from 4, 5 and 6. The
            // SELECT's column order must match this.
            const QVariant day = q.value(1 + 3 * n);
            if (!RosterSlot::isFilled(day))
                continue;
            swipes.append({userId, day.toInt(), q.value(2 + 3 * n).toString().trimmed(),
                           q.value(3 + 3 * n).toInt(), 1});
        }
    }
    const auto key = [](const SyncSwipe &s) {
        return std::tie(s.identifier, s.dayNumber, s.time, s.code);
    };
    // Sorting brings equal swipes together, which the numbering below needs, as it compares direct
    // neighbours only.
    std::stable_sort(swipes.begin(), swipes.end(),
                     [&key](const SyncSwipe &a, const SyncSwipe &b) { return key(a) < key(b); });
    // The import tells a member's swipes of one second and one code apart
    // by their ordinal.
    for (qsizetype i = 1; i < swipes.size(); ++i) {
        // Each ordinal builds on the one just before it, so three equal swipes get 1, 2 and 3.
        if (key(swipes[i]) == key(swipes[i - 1]))
            swipes[i].ordinal = swipes[i - 1].ordinal + 1;
    }
    SyncFileWriter::writeFile(joinPath(folder, fileName()), swipes);
    return int(swipes.size());
}

} // namespace qelm::fennix
