#pragma once

#include <QByteArray>
#include <QString>

namespace qelm {
namespace db {
class Connection;
}

namespace fennix {

// What saving one received piece of a sync file did.
struct ReceiveResult
{
    bool repeat = false; // received and saved before: nothing saved again
    qint64 swipes = 0;
    qint64 stored = 0;
    qint64 alreadyThere = 0;
    qint64 notStored = 0;
    QString summary; // the import's own words, naming the file by its bare name
    // A later piece of a door's file that came without its key (an older
    // client's) while the database keeps marks of a file of that name: it
    // was imported whole, so a swipe the office removed comes back. Said by
    // the server and sent to the client; also ends summary.
    QString notice;
};

// Saves a received piece of a sync file into the staff database by the
// tracker's import rules (checked whole, all or nothing, no swipe twice),
// together with a journal row (sender, name, offset, hash) in the same
// transaction, so that a piece sent again after a lost acknowledgement is
// recognised and not saved twice. A piece of a door's file that the
// database's marks know (DoorSettled: the door's own database, or one this
// server recorded a mark of the file in before) is imported as a person's
// import takes it (SwipeFileImport::runPastMarks): past what was settled,
// what it stores recorded in the mark in that same transaction, so neither
// the office's removals come back nor does the door store again what the
// server stored. Such a piece the database refuses while it answers (a
// trigger refusing one member's rows) is taken up line by line as a
// person's import takes it: the refused lines wait unsettled in the mark,
// counted among those not stored, and every other line is stored. A piece that begins at the file's start is known by its own
// first swipe line, a later one by the key the client sent with it; a later
// piece without one (an older client's) is imported whole, as before, and
// where the database keeps marks of a door's file of its name, that is said
// (ReceiveResult::notice).
class SwipeReceiver
{
public:
    static QString journalTable() { return QStringLiteral("tblSyncJournal"); }
    // Makes the journal table (declared with the staff schema) and the
    // roster index the import reads by, when the database lacks them and
    // the role may make them; the door's marks are the owner's upgrade's.
    static void ensureJournal(db::Connection &connection);
    static bool inJournal(db::Connection &connection, const QString &sender, const QString &name,
                          qint64 offset, const QString &hash);
    // Raises FileRefused when the piece is not swipe data, and VbError when
    // the database failed; nothing is saved then. firstLine is the number of
    // the piece's first line in the sender's file, so messages name lines as
    // the sender sees them. Texts never show the server's temporary paths.
    // fileKey: the door file's key the client sent (empty: none).
    // awaitedUpgrade, where given, receives what the import said waits for
    // the database owner's upgrade (said once a connection,
    // DoorSettled::awaitedUpgradeOnce), whatever the piece stored, also when
    // it is refused; the import's words (summary, a refusal's) hold it too.
    static ReceiveResult save(db::Connection &connection, const QString &sender,
                              const QString &name, qint64 offset, const QByteArray &bytes,
                              qint64 firstLine = 1, const QString &fileKey = QString(),
                              QString *awaitedUpgrade = nullptr);

    // Where earlier servers kept received pieces for the import, each in a
    // private folder named after the server's process; pieces now wait in a
    // work folder of the server's own working folder (ProcessFolder).
    static QString receivedFolder();
    // Writes a received piece to path, a new file of the server's work
    // folder, behind firstLine - 1 blank lines (which the import passes over
    // but counts), through the programs' one opener: whatever stands at
    // path already, a planted link included, is refused and left as it is.
    // Raises PathFileAccess with the reason.
    static void writePiece(const QString &path, qint64 firstLine, const QByteArray &bytes,
                           const QString &source);
    // Removes what earlier servers that ended without cleaning up (killed,
    // crashed) left in receivedFolder(); folders of running servers stay.
    static void removeLeftovers();
};

} // namespace fennix
} // namespace qelm
