#pragma once

// The roads by which the programs write what the door simulation
// (tst_doorsim.cpp) keeps its account of: the roster's swipes (tblRoster),
// the door's marks (tblDoorSettled), a member's card or removal (tblUsers),
// and the database as a whole (a backup put back). tst_doorsimroads.cpp reads
// the programs' sources and finds each such place; each must stand here with
// the simulation's step that drives it through that very code, and what the
// simulation's sources call to do so, so that a writer added later without a
// step fails that check.

#include <QList>

namespace qelm::journeys {

struct SimRoad
{
    const char *file;     // the source, from the checkout's root
    const char *function; // the function holding the write (or the call into a writer)
    const char *step;     // the simulation's step that drives it
    // What the simulation's sources name to drive it: a program it runs or a
    // class or function it calls in its own process.
    const char *drivenBy;
};

inline const QList<SimRoad> &simRoads()
{
    static const QList<SimRoad> roads{
        // The door: a card read and stored, its start's catch-up, the
        // records of a door without the marks, a line that became a UserID.
        {"swipecore/swipequeue.cpp", "SwipeQueue::store", "cards typed into a reader", "Glimmet"},
        {"swipecore/swipequeue.cpp", "SwipeQueue::takeUp", "the door started", "Glimmet"},
        {"swipecore/recordsinmarks.cpp", "RecordsInMarks::record",
         "the door without the marks, then a start that may use them", "Glimmet"},
        {"swipecore/swipequeue.cpp", "SwipeQueue::markLateLines",
         "a card whose text became a member's UserID", "Glimmet"},
        // A person's import, and the synchroniser's save.
        {"tracker/shell/swipeimporter.cpp", "SwipeImporter::ImportSwipeData",
         "a person's import of a door's file", "Rotavo"},
        {"syncer/swipereceiver.cpp", "importPiece", "the synchroniser's send", "FennixServer"},
        // The office at the tracker (doorsimoffice.h): the In/Out Marker's
        // swipe file imported while the window goes on, the raw roster
        // editor, the day view's analysis, the staff transfer to DELETED;
        // another program's swipe through the recorder component.
        {"tracker/shell/backgroundimport.cpp", "BackgroundImport::tryNow",
         "the office's manual In/Out at the tracker", "importWhileWaiting"},
        {"tracker/analysis/rawrostermodel.cpp", "RawRosterModel::write",
         "the office clears a swipe's cells, or changes its time, in the raw roster editor",
         "RawRosterModel"},
        {"tracker/core/dayrowstore.cpp", "DayRowStore::update",
         "the day view's analysis saves a classified pause and the day's state", "DayRowStore"},
        {"tracker/admin/frmstafftransfer.cpp", "frmStaffTransfer::transfer",
         "the staff transfer marks a member deleted", "frmStaffTransfer::transfer"},
        {"swipecore/clsrtvcore.cpp", "clsRtvCore::recordOne",
         "another program's swipe through the recorder", "NewSwipeRecorded"},
        // The database as a whole: the tracker's backup (Global, File, Backup
        // Rotavo) and its restore of the archive (`Rotavo <file>.rvk`).
        {"tracker/shell/trackerdatabase.cpp", "TrackerDatabase::backup",
         "a backup of the database by the tracker", "TrackerDatabase::backup"},
        {"tracker/core/backuparchive.cpp", "BackupDatabase",
         "a backup of the database by the tracker", "TrackerDatabase::backup"},
        {"tracker/shell/ctlrotavo.cpp", "ctlRotavo::RestoreBackup",
         "the backup copied back by the tracker's restore", "RestoreBackup"},
        {"tracker/shell/backuprestore.cpp", "BackupRestore::RestoreBackup",
         "the backup copied back by the tracker's restore", "RestoreBackup"},
        // The owner's upgrade.
        {"staffdb/dataupgrades.cpp", "DataUpgrades::convertRoster", "the owner's upgrade",
         "CheckDatabaseVersion"},
        {"staffdb/upgradeplan.cpp", "UpgradePlan::step", "the owner's upgrade",
         "CheckDatabaseVersion"},
    };
    return roads;
}

// Roads the simulation does not drive yet, each with why: the check names
// them on every run, and fails once one is driven and still listed here,
// so this list only shrinks.
struct PendingRoad
{
    const char *file;
    const char *function;
    const char *why;
};

inline const QList<PendingRoad> &pendingRoads()
{
    static const QList<PendingRoad> roads{
        {"tracker/core/cardidcheck.cpp", "CheckCardIDs",
         "the Card ID Check rewrites every card of letters in digits at once: the account's "
         "cards typed, and the holders a running door read, would have to follow it"},
    };
    return roads;
}

} // namespace qelm::journeys
