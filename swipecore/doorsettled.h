#pragma once

#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// What the door has settled of each of its sync files, kept in the staff
// database beside what it settled (tblDoorSettled, StaffBookkeeping): a
// swipe the door stores moves its file's settled line on in the same
// transaction, and so does the import of an earlier run's file at a start,
// so what is settled survives any crash of the door and any damage to its
// list (UnstoredLedger), which only hints. A refusal by an answering
// database (an unknown card, a full day) settles in the transaction that
// read it.
//
// A row is one file: its name and its key, the first swipe line's number
// and text made into a hash, for several doors write files of the same
// names ("<yyyyMMdd>-<n>.sync", each into its own folder) and a folder may
// be copied to another PC or a door's files mended. Two doors' files of one
// name begin with the same line only when one member swiped at both doors
// in the same second with the same code, which the roster holds as one
// swipe anyway; so the key tells a door's file from every other door's
// without an identity of the door that could be copied or damaged. The
// settled line never moves back.
//
// Every road that stores a door's line (the door, its catch-up at a start,
// a person's import of the file, the synchroniser's server) settles it in
// the transaction that stores it, from the mark read in that same writers'
// turn (settle): no road settles from a mark it read before, so a line one
// road stored is never named unsettled again by another.
//
// A swipe the database failed to store while it answered (a deadlock, a
// timeout, a trigger, a full disk on the server: no answer about the swipe)
// is not settled. The door goes on with the swipes after it, and the mark
// moves past it with its line named among the unsettled ones (UnsettledLines)
// until it is stored: the lines up to the settled line are settled but those.
// A line whose card no staff member held when it was read is settled for
// the door, and named among the unknown ones (UnknownLines): a person's
// import of the file takes those up again, so a new starter's swipes from
// before their card was registered are found.
//
// The table and its columns are a step of the database's version, made by
// the owner's upgrade (StaffBookkeeping::upgradeDoorSettled); no program
// makes or changes them on connecting. Until the owner has upgraded, no
// unknown card's line is passed over: where the table has no UnknownLines
// (or a mark holds more than it keeps), such a line is named among the
// unsettled ones, so it waits in its file; where the table has no
// UnsettledLines either, the settled line stays before the first line not
// settled. Each program says once what waits (awaitedUpgrade).
class DoorSettled
{
public:
    struct Mark
    {
        QString fileName;
        QString fileKey;
        qint64 line = 0;  // the file's lines up to this one are settled
        qint64 bytes = 0; // where that line ends in the file
        // But these (ascending, each at most line).
        QList<qint64> unsettled;
        // Lines up to line refused as no staff member's card (ascending).
        QList<qint64> unknown;
        // UnsettledLines as the database holds it, when it cannot be read
        // as the lines up to line (a word that is no line number, a line
        // past the mark): the mark then settles none of its lines (line 0),
        // and the next writer records it afresh.
        QString damaged;

        // Whether the mark says the file's line `number` is settled.
        bool settles(qint64 number) const
        {
            return number <= line && !unsettled.contains(number);
        }
        // Whether a person's import takes the line up: not settled, or of a
        // card unknown when it was read.
        bool leavesToPerson(qint64 number) const
        {
            return !settles(number) || unknown.contains(number);
        }
    };

    // What one writer settles of a file in its transaction. A writer that
    // settles a file over several transactions (line by line, piece after
    // piece, swipe after swipe) names in waiting and unknown, besides this
    // transaction's, every such line its earlier ones left that the mark
    // they recorded does not hold (past the line settle answered): a mark
    // that cannot name such a line (a table before the owner's upgrade)
    // stops before it and forgets it once committed, so only the writer
    // can keep the mark before it in each later transaction.
    struct Settling
    {
        qint64 line = 0;  // the mark moves on to this line (never back)
        qint64 bytes = 0; // where it ends in the file; 0 when not known
        // Lines stored, or refused by the database, in this transaction:
        // they leave the unsettled and unknown ones.
        QList<qint64> taken;
        // Lines the database failed to store while it answered: named
        // unsettled when the mark moves past them.
        QList<qint64> waiting;
        // Lines refused as no staff member's card.
        QList<qint64> unknown;
        // The first line of the file this writer read: a piece of the file
        // that begins later (the synchroniser's server writes the lines
        // before it blank); 0, the file's start. The mark moves on only
        // from the line before it or later: the lines between are none this
        // writer read, and the mark may stop before one that a table before
        // the owner's upgrade could not name.
        qint64 from = 0;
    };

    // How this login may use the marks.
    enum class Access {
        Absent,   // no table, and this login may not make it
        Usable,   // read and written
        Hidden,   // the table is there, but this login may not read it
        ReadOnly, // read, but not written
    };

    // The key of a file whose first swipe line is `text`, line `number`.
    static QString fileKey(qint64 number, const QString &text);
    // The key of the sync file at path, read as an import reads it; empty
    // when its first swipe line is not whole yet or it cannot be read.
    static QString fileKeyOf(const QString &path);
    // The door that settles, for a person reading the table: the PC and
    // the folder.
    static QString doorOf(const QString &folder);

    // How this login may use the marks, as the database has them (never
    // made or changed here).
    static Access access(db::Connection &connection);
    // Whether the database keeps the marks for this login (Usable).
    static bool kept(db::Connection &connection);
    // Whether the marks kept name the unsettled lines too (the table has
    // UnsettledLines); false where no marks are kept.
    static bool keepsUnsettled(db::Connection &connection);
    // Whether they keep the unknown cards' lines as such (UnknownLines).
    static bool keepsUnknown(db::Connection &connection);
    // What of the marks waits for the owner's upgrade, and what the roads
    // do meanwhile, in a person's words; empty when nothing waits (or this
    // login may not read the table, which accessProblem says). A program
    // says it once, at its start or its import.
    static QString awaitedUpgrade(db::Connection &connection);
    // The same, the first time it is asked on this connection; empty after
    // (a server's connection imports piece after piece).
    static QString awaitedUpgradeOnce(db::Connection &connection);
    // Why a login with this access may not settle a door's file, and the
    // right that mends it (the login quoted as the server's identifier);
    // empty for Usable and Absent.
    static QString accessProblem(db::Connection &connection, Access access);
    // PostgreSQL, for a login that keeps the marks: the other logins that
    // may store swipes but not read and write the marks, and the grant that
    // mends it; empty when there are none (always on SQLite). A door's file
    // is not imported while there are: a door of such a login would bring
    // back what this import stored and the office removed since.
    static QString othersProblem(db::Connection &connection);

    // Moves the file's settled line on to mark's, in the caller's
    // transaction, with mark's unsettled and unknown lines in place of those
    // kept; a mark behind the one kept changes nothing (unless replacing is
    // set: a damaged mark is written afresh). Unknown lines the table cannot
    // keep as such are named unsettled; where it cannot keep the unsettled
    // lines, the line recorded stays before the first of them. Answers the
    // line recorded.
    static qint64 record(db::Connection &connection, const Mark &mark, const QString &door,
                         bool replacing = false);
    // What one writer settled of a file, in the caller's transaction, which
    // holds the roster writers' turn (RosterWriter::takeTurn), as every
    // writer that moves a mark does: the mark is read as the database keeps
    // it now (inTurn, where given, is the mark as the caller read it in this
    // same writers' turn, a mark of line 0 where there was none) and moves
    // on to settling.line. The lines taken leave its unsettled and unknown
    // ones; the waiting lines it moves past are named unsettled, and the
    // unknown lines unknown, but never a line the mark settled before (a
    // line another writer stored); any other line it moves past is settled.
    // Answers the line recorded (record): before settling.line where the
    // table cannot name a line that waits, the lines past it are not held,
    // and the writer names them again in its next settling of the file.
    static qint64 settle(db::Connection &connection, const QString &fileName,
                         const QString &fileKey, const Settling &settling, const QString &door,
                         const Mark *inTurn = nullptr);
    // Every mark kept.
    static QList<Mark> marks(db::Connection &connection);
    // Whether the database keeps a mark of a file of this name, whatever
    // its key (false where this login keeps no marks).
    static bool knowsFileName(db::Connection &connection, const QString &fileName);
    // The mark of one file, when the database keeps one (never makes the
    // table).
    static bool find(db::Connection &connection, const QString &fileName, const QString &fileKey,
                     Mark *mark);
    // The lines as UnsettledLines keeps them, and back.
    static QString linesText(const QList<qint64> &lines);
    static QList<qint64> linesOf(const QString &text);
    // A person's words for a damaged mark.
    static QString damageText(const Mark &mark);
};

} // namespace qelm
