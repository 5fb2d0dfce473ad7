#pragma once

#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// What the suite keeps in a staff database beside the versioned tables: the
// index by which one member's day of tblRoster is found without reading the
// member's other days, and the synchroniser's journal of received files.
// None of it belongs to a schema version, so a database holding it stays
// readable by every program that accepts its version; every database the
// version check accepts gains what it lacks when the suite first writes to
// it (the tracker's start-up bookkeeping, a swipe import, the synchroniser's
// server). Each call reads the catalogue first and writes only what is
// missing, so it is cheap when all is there. Failures raise.
class StaffBookkeeping
{
public:
    static QString rosterDayIndex() { return QStringLiteral("idxRosterUserDay"); }
    static QString syncJournalTable() { return QStringLiteral("tblSyncJournal"); }

    // The index on tblRoster (UserID, SwipeDate1); answers whether it was made.
    static bool ensureRosterDayIndex(db::Connection &connection);
    // The synchroniser's journal: sender, file name, offset and hash of each
    // piece saved, so a piece sent again is known; answers whether it was made.
    static bool ensureSyncJournal(db::Connection &connection);

    static bool hasIndex(db::Connection &connection, const QString &index);
};

} // namespace qelm
