#pragma once

#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// What the suite keeps in a staff database beside the versioned tables: the
// indexes by which one member's day of tblRoster is found without reading
// the member's other days and a card's holder without reading every staff
// member, the synchroniser's journal of received files, and the start-up
// rebuilds' log of changes with the triggers that keep it (RebuildLog in the
// tracker reads it). The database maker makes all of it, so a role that only
// reads and writes the tables can use a database made by another.
// But for the door's marks (a step of the version, below), none of it
// belongs to a schema version, so a database holding it stays readable by
// every program that accepts its version; every database the version check
// accepts gains what it lacks when the suite first writes to it (the
// tracker's start-up bookkeeping, a swipe import, the synchroniser's
// server). Each call reads the catalogue first and writes only what is
// missing, so it is cheap when all is there. Failures raise.
class StaffBookkeeping
{
public:
    struct Index
    {
        const char *name;
        const char *table;
        const char *columns;
    };
    // tblRoster (SwipeDate1, UserID) and tblUsers (UserCardIdentifier).
    static const QList<Index> &indexes();
    static QString syncJournalTable() { return QStringLiteral("tblSyncJournal"); }

    // Makes the indexes a database lacks (on the tables it has); answers how
    // many it made.
    static int ensureIndexes(db::Connection &connection);
    // The synchroniser's journal: sender, file name, offset and hash of each
    // piece saved, so a piece sent again is known; answers whether it was made.
    static bool ensureSyncJournal(db::Connection &connection);
    // The ordinals noted of stored swipes (SwipeOrdinals in the swipe
    // capture core): UserID, DayNumber, SwipeTime, SwipeCode, Ordinal, one row
    // for each swipe of a second that was stored before an earlier one of
    // that second; answers whether it was made.
    static QString swipeOrdinalsTable() { return QStringLiteral("tblSwipeOrdinals"); }
    static bool ensureSwipeOrdinals(db::Connection &connection);
    // What the door has settled of each of its sync files (DoorSettled in the
    // swipe capture core): FileName, FileKey (which file of that name it
    // is), SettledLine, SettledBytes, Door, SettledAt, UnsettledLines (the
    // lines up to SettledLine that are not settled, "5,9"), UnknownLines
    // (those refused as no staff member's card, the same way), one row a
    // file, keyed on FileName and FileKey. Unlike the rest of this class's
    // tables it is a step of the database's version (upgrade step 13), made
    // by the owner's upgrade alone: the table when missing, with every
    // column, or the columns an older table lacks; on PostgreSQL every role
    // that may insert into tblRoster is given SELECT, INSERT and UPDATE on
    // it, as the roles that store swipes need the marks too. Only the role
    // that owns the table may add a column: any other is refused with
    // PermissionDenied (70), naming the owner. The wait for the table's lock
    // is bounded (DbLocked after SchemaWriter::ColumnTypeLockWaitMs). Answers
    // whether anything was made or added; never called on connecting.
    static QString doorSettledTable() { return QStringLiteral("tblDoorSettled"); }
    static bool upgradeDoorSettled(db::Connection &connection);
    static bool hasDoorUnsettledLines(db::Connection &connection);
    static bool hasDoorUnknownLines(db::Connection &connection);

    static bool hasIndex(db::Connection &connection, const QString &index);

    // The start-up rebuilds' log: tblRebuildChanges (Kind, UserID,
    // DayNumber) filled by triggers on the tables the rebuilds read,
    // tblRebuildState (Item, Value) and tblRebuildWeeks. The log is keyed
    // on all three columns and holds each change once, however often it is
    // written: a member's roster day (Monday to Friday logged as their
    // week's Monday, Saturday and Sunday as themselves: the rebuilds' weeks
    // run from Sunday to Saturday), a roster row without a day, a member's
    // weekly shifts, a holiday input. Where a kind has no member or day,
    // UserID is empty and DayNumber 0.
    enum RebuildKind {
        RebuildRosterDay = 1,
        RebuildSummaryShifts = 2,
        RebuildHolidayInput = 3,
        RebuildRosterDayless = 4
    };
    static QString rebuildLogTable() { return QStringLiteral("tblRebuildChanges"); }
    // Raised when the log changes shape: a database kept by an older one is
    // rebuilt whole once.
    static constexpr int RebuildLogVersion = 2;
    // Whether its tables and every one of its triggers are there.
    static bool hasRebuildLog(db::Connection &connection);
    // Makes what is missing of it and replaces its triggers; empties the log
    // and the state (the rebuilds then run whole) and records the version.
    // Needs a database with the tracker's tables.
    static void installRebuildLog(db::Connection &connection);

    // Raises a clear error when the database is not a staff database of the
    // suite (it has no staff table): the program then leaves it as it is.
    static void requireStaffDatabase(db::Connection &connection);
};

} // namespace qelm
