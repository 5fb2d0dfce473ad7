#pragma once

#include "unstoredledger.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

namespace db {
class Connection;
}

// The one road by which the door's records beside its list
// (UnstoredSwipes.blind, BlindRecords) move a database's mark past lines
// the database has not recorded: the lines the door stored or the database
// refused while the door could not use the marks (its login without the
// right, or a database before its owner's upgrade). Nothing else the door
// keeps beside the database moves a mark: a list ahead of a mark is taken
// up again from the mark (UnstoredLedger::consult).
//
// Crash points: record-ahead-commit-before, record-ahead-commit-after.
class RecordsInMarks
{
public:
    // Records, in one transaction in the writers' turn, each file's mark up
    // to the last line its records name: the lines recorded stored or
    // refused settled, those of unknown cards named so (a person's import
    // asks for their cards once they are members'), and those with no
    // record (one set aside, a record damaged or never written) named
    // waiting, for the next start and a person's import to take up. A file
    // whose records name only unknown cards' lines (a door that kept the
    // marks records those too) is passed over: its take-up asks for those
    // cards alone. Answers what to say; *recorded: a mark was moved, and
    // the files' records up to it are dropped.
    static QStringList record(db::Connection &connection, UnstoredLedger &ledger,
                              const QList<UnstoredLedger::Entry> &files, const QString &door,
                              bool *recorded);
};

} // namespace qelm
