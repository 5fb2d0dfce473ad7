#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// A staff database refuses a text longer than its column and a number its
// integer column cannot hold; SQLite refuses neither and PostgreSQL not the
// first, since every text column is declared without a length. Writers of staff
// records pass each value through here, so both backends refuse both, with a
// message that names the column.
//
// The limits come from the schema's declared types: uniqueidentifier as the
// file engine stores it (text of 128), nvarchar(n) up to 255 (longer ones
// and memo are long texts without a limit), int 32-bit, smallint 16-bit,
// decimal(p,s) a number of at most s places below 10^(p-s), stored as typed
// (37.5 hours stay 37.5; 37.333 is refused, as the column would round it).
class ColumnRules
{
public:
    // The Jet engine's number for a text too long for its field, which callers
    // test.
    static constexpr int FieldTooSmall = 3163;

    // The value as the column takes it: Null stays Null (a required column
    // raises 3162 then), a text is checked against the length, an integer
    // column takes a number or a whole-number text, rounded halves to even,
    // a decimal column a number or a number text of no more places than it
    // keeps, as it is.
    // Raises FieldTooSmall, 13 (not a number) or 6 (out of range); error 5
    // for a table or column that is not in the schema.
    static QVariant checked(const QString &table, const QString &column, const QVariant &value);
};

} // namespace qelm
