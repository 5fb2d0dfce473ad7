#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

namespace db {
class Connection;
}

// A staff database refuses a text longer than its column and a number its
// number column cannot hold; SQLite refuses neither and PostgreSQL not the
// first, since every text column is declared without a length. Writers of staff
// records pass each value through here, so both backends refuse both, with a
// message that names the column.
//
// The limits come from the schema's declared types: uniqueidentifier as the
// file engine stores it (text of 128), nvarchar(n) up to 255 (longer ones
// and memo are long texts without a limit), int 32-bit, smallint 16-bit,
// decimal(p,s) a number of at most s places below 10^(p-s), currency a number
// of at most four places. A number is stored as it is or refused, never
// rounded to another: 37.5 hours stay 37.5, 37.333 and 4.5 shifts are
// refused.
//
// A number comes as a number, or as a text in the form the program itself
// writes numbers ("37.5": digits, a point, a sign; TypedNumber::storedNumber).
// What a person typed into a box is read by the box's TypedNumber, in the
// locale the program shows numbers in, before it comes here: this reads no
// thousands separator, no comma and no leading number out of a text.
class ColumnRules
{
public:
    // The Jet engine's number for a text too long for its field, which callers
    // test.
    static constexpr int FieldTooSmall = 3163;

    // The value as the column takes it: Null stays Null (a required column
    // raises 3162 then), a text is checked against the length, a number
    // column takes a number that it holds as it is.
    // Raises FieldTooSmall, 13 (not a number, or one of more places than the
    // column keeps) or 6 (out of range); error 5 for a table or column that
    // is not in the schema.
    static QVariant checked(const QString &table, const QString &column, const QVariant &value);
    // As above, and against the column as the database holds it: a number
    // with decimals for a decimal column that the server still holds as an
    // integer one (the database waits for its owner's upgrade) raises 13
    // with a message that says so; a whole number is stored.
    static QVariant checked(db::Connection &c, const QString &table, const QString &column,
                            const QVariant &value);
};

} // namespace qelm
