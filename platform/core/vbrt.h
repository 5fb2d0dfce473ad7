#pragma once

#include "vberror.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// The Visual Basic runtime semantics that stored data, report formulas and
// printed output depend on, kept exactly. Every failure raises qelm::VbError
// with the runtime's error number and a source of "vbrt::<function>".
namespace qelm::vb {

// Older names of vberror.h's numbers.
constexpr int InvalidPatternString = vberr::InvalidPatternString;
constexpr int InvalidUseOfNull = vberr::InvalidUseOfNull;

enum class Compare { Binary, Text };

// --- Numbers ---------------------------------------------------------------

// Halves go to the even neighbour (banker's rounding). With digits > 0 the
// value is first scaled by 10^digits in double arithmetic and the product is
// rounded, as stored figures were rounded; so Round(2.675, 2) is 2.68 (the
// product is exactly 267.5) while Round(0.285, 2) is 0.28 (the product is
// 28.499999999999996). Negative digits raise error 5.
double Round(double value, int digits = 0);
// Largest whole number not above the value (Int(-1.5) is -2).
double Int(double value);
// Whole part toward zero (Fix(-1.5) is -1).
double Fix(double value);

// The longest leading number of the text: blanks, tabs and line feeds are
// ignored anywhere; "&H1F" and "&O17" are hexadecimal and octal (up to four
// hex digits read as a 16-bit value, so "&HFFFF" is -1, up to eight as a
// 32-bit value); "1.5E3" and "1.5D3" carry exponents; "" and text without a
// leading number give 0. Never reads a thousands separator or a currency
// sign. A number too large for a double raises error 6.
double Val(const QString &text);

// --- Conversions -----------------------------------------------------------
// A QVariant with no type is Empty (0, "", False); a typed null (a NULL column)
// raises error 94 "Invalid use of Null". Booleans count as -1 and 0. Text must
// be a whole number ("1,234.5", " 12 ", "&HFF", "1E3") or, for CBool,
// "True"/"False" in any case; anything else raises error 13.

bool CBool(const QVariant &value);
// 16-bit, halves to even; out of range raises error 6.
qint16 CInt(const QVariant &value);
// 32-bit, halves to even; out of range raises error 6.
qint32 CLng(const QVariant &value);
double CDbl(const QVariant &value);
// Booleans "True"/"False"; numbers with up to 15 significant digits
// ("0.3", "1E+20", "1E-05"); dates "dd/MM/yyyy", "HH:mm:ss" or both.
QString CStr(const QVariant &value);

// Dates as serial numbers (OLE dates): whole days since 1899-12-30 and the
// time of day as the fraction.
double toOleDate(const QDateTime &value);
QDateTime fromOleDate(double serial);

// --- Text ------------------------------------------------------------------
// Positions are 1-based and count UTF-16 units, as stored formulas count
// characters. A start below 1 or a negative length raises error 5.

QString Mid(const QString &text, int start);
QString Mid(const QString &text, int start, int length);
QString Left(const QString &text, int length);
QString Right(const QString &text, int length);
// Position of the first occurrence at or after start, 0 when absent; an
// empty search text is found at start.
int InStr(const QString &text, const QString &find, Compare compare = Compare::Binary);
int InStr(int start, const QString &text, const QString &find, Compare compare = Compare::Binary);
// Spaces only; tabs and line breaks stay.
QString Trim(const QString &text);
QString LTrim(const QString &text);
QString RTrim(const QString &text);
QString UCase(const QString &text);
QString LCase(const QString &text);
int Len(const QString &text);

// The Like operator: ? one character, * any run, # one digit, [a-z] and
// [!a-z] character lists ([[], [?], [*], [#] match the sign itself). Binary
// compare is case-sensitive; text compare ignores case. A broken list raises
// error 93.
bool Like(const QString &text, const QString &pattern, Compare compare = Compare::Binary);

// --- Format ----------------------------------------------------------------
// Named formats: "General Number", "Currency" (db::JetCurrency's: the user's
// symbol and separators, "-£1,234.50" in en_GB, "-€1.234,50" in de_DE),
// "Fixed" ("0.00"), "Standard" ("#,##0.00"), "Percent" ("0.00%"),
// "Scientific" ("0.00E+00"), "Yes/No", "True/False", "On/Off", "General Date",
// "Long Date" ("dd mmmm yyyy"), "Medium Date" ("dd-mmm-yy"), "Short Date"
// ("dd/mm/yyyy"), "Long Time" ("hh:nn:ss"), "Medium Time" ("hh:nn AM/PM") and
// "Short Time" ("hh:nn"); month and day names are English.
// User formats: numbers with 0 # . , % E+ E- and up to four ';' sections
// (positive;negative;zero;null), dates and times with d m y h n s w q c
// ttttt AM/PM A/P (m after h is minutes), text with @ & < > !; "quoted" and
// \escaped literals. Numbers round half away from zero on their 15-digit
// decimal form, so Format(2.675, "0.00") is "2.68" and Format(2.5, "0") is
// "3". A value that rounds to zero never shows a minus sign. Text that is
// neither a number nor a date in a fixed layout comes back unchanged.
// A format longer than MaxFormatLength (no real one comes near) raises 5, so
// a hostile one cannot cost minutes.
constexpr qsizetype MaxFormatLength = 4096;
QString Format(const QVariant &value);
QString Format(const QVariant &value, const QString &format);

} // namespace qelm::vb
