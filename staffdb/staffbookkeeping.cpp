#include "staffbookkeeping.h"

#include "platform/connection.h"

namespace qelm {

bool StaffBookkeeping::hasIndex(db::Connection &connection, const QString &index)
{
    if (connection.backend() == db::Backend::SQLite) {
        return connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                   "AND name = ? COLLATE NOCASE"),
                    {index})
            .toLongLong() > 0;
    }
    // Unquoted names fold to lower case on the server.
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                               "current_schema() AND indexname = lower(?)"),
                {index})
        .toLongLong() > 0;
}

const QList<StaffBookkeeping::Index> &StaffBookkeeping::indexes()
{
    static const QList<Index> list{
        {"idxRosterUserDay", "tblRoster", "UserID, SwipeDate1"},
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
        connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                               .arg(name, QLatin1String(index.table),
                                    QLatin1String(index.columns)));
        ++made;
    }
    return made;
}

bool StaffBookkeeping::ensureSyncJournal(db::Connection &connection)
{
    if (connection.tableExists(syncJournalTable()))
        return false;
    connection.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tblSyncJournal (Sender VARCHAR(255) NOT NULL, "
        "FileName VARCHAR(255) NOT NULL, FileOffset BIGINT NOT NULL, "
        "FileHash VARCHAR(64) NOT NULL, ReceivedAt VARCHAR(19) NOT NULL)"));
    connection.execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idxSyncJournal ON tblSyncJournal (FileName, FileHash)"));
    return true;
}

} // namespace qelm
