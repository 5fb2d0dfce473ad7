#pragma once

namespace qelm::db {

// The Jet SQL dialect's built-in functions as SQL functions of an SQLite
// connection: IIf, Nz, IsNull, Left, Right, Mid, Len, InStr, UCase, LCase,
// Trim, LTrim, RTrim, Val, CStr, CInt, CLng, CDbl, CDate, Int, Fix, Abs,
// Round, Format, DateAdd, DateDiff, DatePart, DateSerial, DateValue, Year,
// Month, Day, Hour, Minute, Second, Weekday, Now, Date, Time (with the '$'
// forms), the aggregates First, Last, StDev, StDevP, Var and VarP, and the
// jet_* helpers the translator writes for operators. They follow the
// platform's runtime (vbrt): halves round to even, dates are local time
// stored as "yyyy-MM-dd HH:mm:ss", and failures raise "Type mismatch",
// "Overflow", "Division by zero", "Invalid use of Null" or "Invalid procedure
// call or argument" as the statement's error.
class SqliteJetFunctions
{
public:
    // handle is a sqlite3*; the platform registers them on every connection.
    static void registerOn(void *handle);
};

} // namespace qelm::db
