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
