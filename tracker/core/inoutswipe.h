#pragma once

#include "syncfilewriter.h"

#include <QDateTime>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// A swipe booked by hand for one staff member, written as a one-line swipe
// sync file that the tracker then imports like any other.
class InOutSwipe
{
public:
    // What the sync line names the member by: the card identifier, unless it
    // is empty, shared with another staff member or cannot stand in a line
    // (a comma, a line break); then the UserID, so the swipe never lands on
    // someone else or nobody.
    static QString identifierFor(db::Connection &connection, const QString &userId);
    // The swipe of the member now: today's day number, the time "hh:mm:ss"
    // and code 1 (in) or 2 (out). Named by the UserID when the database
    // cannot be asked (its import then says why it was not recorded).
    static SyncSwipe make(db::Connection &connection, const QString &userId, int code,
                          const QDateTime &now);
    // Writes the swipe to a new temporary file ("~....tmp") and answers its
    // path. Failures reach the caller with no file left behind.
    static QString write(const SyncSwipe &swipe);
};

} // namespace qelm
