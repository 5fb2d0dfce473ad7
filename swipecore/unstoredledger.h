#pragma once

#include <QList>
#include <QString>

namespace qelm {

// The recorder's list of its own sync files that may hold swipes not yet in
// the database: "UnstoredSwipes.lst" in the sync file folder, one file name a
// line, with the number of swipes it was left holding when that is known
// ("<name>,<count>"). A file is listed when the recorder makes it, before
// its first swipe, so a run that is killed leaves it listed too; it leaves
// the list once every swipe of it is settled. The list is the owner's alone
// (privateFileMode). Safe to use from any thread of the process.
class UnstoredLedger
{
public:
    struct Entry
    {
        QString name;
        qint64 unstored = -1; // not known: a run that ended without saying
    };

    static QString fileName() { return QStringLiteral("UnstoredSwipes.lst"); }

    // The files listed in folder, in the order they were made.
    static QList<Entry> entries(const QString &folder);
    // Lists a file (by its name in folder); raises VbError when the list
    // cannot be written.
    static void add(const QString &folder, const QString &name);
    // The file keeps `unstored` swipes not yet stored (0 takes it off).
    static void settle(const QString &folder, const QString &name, qint64 unstored);
};

} // namespace qelm
