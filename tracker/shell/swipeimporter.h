#pragma once

#include <QList>
#include "syncfilereader.h"

#include <QString>
#include <QVariant>

namespace qelm {

namespace db {
class Connection;
}

// Records the swipes of a swipe sync file through the swipe recorder, and
// turns a staff member's UserID into the card identifier the recorder takes.
// ctlRotavo.ImportSwipeData and ctlRotavo.GetSwipeIDFromUserID call it; it
// needs only the setting LastRtvDB, not the control's start-up.
class SwipeImporter
{
public:
    // A line of a sync file that is not a header line, with its number in
    // the file (from 1, header lines counted) for messages.
    using Line = SyncFileReader::NumberedLine;

    // False when no file is at the path, or when the database failed so that
    // nothing of the file was saved (the recorder has said why); else an
    // empty value. The file's swipes are recorded as one batch on the
    // database LastRtvDB names. A line that is not a swipe stops the import:
    // the swipes of the lines before it are kept and an error naming the
    // line is raised. Raises as well when no database is named or the file
    // cannot be read. The file itself is never changed.
    QVariant ImportSwipeData(const QString &swDataFile);
    // The UserCardIdentifier of the staff member with that UserID in the
    // database LastRtvDB names; "" when there is none or on any failure.
    QString GetSwipeIDFromUserID(const QString &UserID);

    // Every line of the file other than the two header lines, wherever these
    // stand; empty lines included. Raises 53 or 75 when it cannot be read.
    static QList<Line> readLines(const QString &path);

private:
    // "" when no row, a Null card or any failure.
    static QString cardFor(db::Connection &connection, const QString &userId);
    // More than one staff member holds the card.
    static bool cardIsShared(db::Connection &connection, const QString &card);
};

} // namespace qelm
