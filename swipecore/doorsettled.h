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
// A swipe the database failed to store while it answered (a deadlock, a
// timeout, a trigger, a full disk on the server: no answer about the swipe)
// is not settled. The door goes on with the swipes after it, and the mark
// moves past it with its line named among the unsettled ones (UnsettledLines)
// until it is stored: the lines up to the settled line are settled but those.
// A table of an older version gains the column when the door first needs
// it; where it cannot, the settled line stays before the first unsettled one.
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

        // Whether the mark says the file's line `number` is settled.
        bool settles(qint64 number) const
        {
            return number <= line && !unsettled.contains(number);
        }
    };

    // The key of a file whose first swipe line is `text`, line `number`.
    static QString fileKey(qint64 number, const QString &text);
    // The door that settles, for a person reading the table: the PC and
    // the folder.
    static QString doorOf(const QString &folder);

    // Whether the database keeps the marks (the table is there); made when
    // missing and the database lets it be made.
    static bool kept(db::Connection &connection);
    // Whether the marks kept name the unsettled lines too (the table has
    // UnsettledLines, added when missing and the database lets it be);
    // false where no marks are kept.
    static bool keepsUnsettled(db::Connection &connection);
    // Moves the file's settled line on to mark's, in the caller's
    // transaction, with mark's unsettled lines in place of those kept; a mark
    // behind the one kept changes nothing. Where the table cannot keep the
    // unsettled lines, the line recorded stays before the first of them.
    static void record(db::Connection &connection, const Mark &mark, const QString &door);
    // What one writer settled of a file, in the caller's transaction, which
    // holds the roster writers' turn (RosterWriter::takeTurn), as every
    // writer that moves a mark does: the mark is read as the database keeps
    // it now and moves on to `line` (its end at `bytes`, 0 when not known);
    // the lines of `taken` leave its unsettled ones, and those of `waiting`
    // that it moves past are named unsettled; any other line it moves past
    // is settled. So the door and a person's import of its file each move
    // the mark from where the other left it, and a line one of them settled
    // is never named unsettled again. `inTurn`, where given, is the mark as
    // the caller read it in this same writers' turn (a mark of line 0 where
    // there was none), which no other writer can have moved since.
    static void settle(db::Connection &connection, const QString &fileName,
                       const QString &fileKey, qint64 line, qint64 bytes,
                       const QList<qint64> &taken, const QList<qint64> &waiting,
                       const QString &door, const Mark *inTurn = nullptr);
    // Every mark kept.
    static QList<Mark> marks(db::Connection &connection);
    // The mark of one file, when the database keeps one (never makes the
    // table).
    static bool find(db::Connection &connection, const QString &fileName, const QString &fileKey,
                     Mark *mark);
    // The lines as UnsettledLines keeps them, and back.
    static QString linesText(const QList<qint64> &lines);
    static QList<qint64> linesOf(const QString &text);
};

} // namespace qelm
