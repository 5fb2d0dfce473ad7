#pragma once

#include "staffdb/browser/staffrecord.h"

#include <optional>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// Reads and writes whole staff records. A save is one transaction: it
// stores every row of the record or, on any failure, none.
class StaffRecordStore
{
public:
    // The member's record; nullopt when the member lacks one of the six rows.
    // When a table is missing the attendance tracker tables are added and
    // the query runs once more; a second failure reaches the caller.
    static std::optional<StaffRecord> load(db::Connection &c, const QString &userId);

    // The message that refuses the entries before anything is stored, or an
    // empty text: an empty name, a card identifier of 1 to 11 characters, a
    // number typed that its box does not take (StaffNumberBoxes).
    static QString check(const StaffRecord &record);

    // Stores the record: as a new member (new keys for all six rows, made
    // here and written back into record) or over the member's rows. An
    // existing member whose tracker or bank row is gone keeps only the
    // personal columns. The postcode is stored in capitals. A number box
    // stores what was typed into it, as its box reads it; one left as shown
    // is not written (a new member's, 0). Raises 13 for a number its box
    // refuses, ColumnRules' errors or the database's, having stored nothing.
    static void save(db::Connection &c, StaffRecord &record, bool newMember);
};

} // namespace qelm::kdl
