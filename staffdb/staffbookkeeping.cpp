#include "staffbookkeeping.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

namespace qelm {

bool StaffBookkeeping::hasIndex(db::Connection &connection, const QString &index)
{
    if (connection.backend() == db::Backend::SQLite) {
        return connection
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                          "AND name = ? COLLATE NOCASE"),
                           {index})
                   .toLongLong()
               > 0;
    }
    // Unquoted names fold to lower case on the server.
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                                      "current_schema() AND indexname = lower(?)"),
                       {index})
               .toLongLong()
           > 0;
}

const QList<StaffBookkeeping::Index> &StaffBookkeeping::indexes()
{
    // The day leads: a day's new rows, the newest days, put their entries at
    // the end of the index, where led by the member they would land in a page
    // of each member's and make an import slower the older the database.
    static const QList<Index> list{
        {"idxRosterDayUser", "tblRoster", "SwipeDate1, UserID"},
        {"idxUsersCard", "tblUsers", "UserCardIdentifier"},
    };
    return list;
}

int StaffBookkeeping::ensureIndexes(db::Connection &connection)
{
    int made = 0;
    for (const Index &index : indexes()) {
        const QString name = QLatin1String(index.name);
        if (!connection.tableExists(QLatin1String(index.table)) || hasIndex(connection, name))
            continue;
        connection.execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(name, QLatin1String(index.table), QLatin1String(index.columns)));
        ++made;
    }
    return made;
}

bool StaffBookkeeping::ensureSyncJournal(db::Connection &connection)
{
    if (connection.tableExists(syncJournalTable()))
        return false;
    connection.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS tblSyncJournal (Sender VARCHAR(255) NOT NULL, "
                       "FileName VARCHAR(255) NOT NULL, FileOffset BIGINT NOT NULL, "
                       "FileHash VARCHAR(64) NOT NULL, ReceivedAt VARCHAR(19) NOT NULL)"));
    connection.execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idxSyncJournal ON tblSyncJournal (FileName, FileHash)"));
    return true;
}

void StaffBookkeeping::requireStaffDatabase(db::Connection &connection)
{
    if (connection.tableExists(QStringLiteral("tblUsers")))
        return;
    const QString described = db::ConnectionString::describeSetting(connection.connectionString());
    const QString named = connection.backend() == db::Backend::SQLite
                              ? QStringLiteral("The file '%1'").arg(described)
                              : QStringLiteral("The ") + described;
    throw VbError(vberr::DbTableNotFound, QStringLiteral("StaffBookkeeping::requireStaffDatabase"),
                  QStringLiteral("%1 is not a staff database of this suite: it has no staff "
                                 "table (tblUsers). Nothing in it was changed. Choose the "
                                 "suite's staff database, or make one in the tracker (File, "
                                 "New Database or New Server Database).")
                      .arg(named));
}

} // namespace qelm
