/*
 * Registers on a SQLite connection the conversion, text, number, date and aggregate functions that
 * Access-style SQL calls, computing them through the vb runtime. For a scalar function SQLite
 * calls guarded, which runs one body: the body settles its Null arguments, converts the rest with
 * the helpers at the top, computes, and hands the result back through the context. An error raised
 * on the way, by fail or by the runtime, becomes the error of the running statement. Aggregates
 * keep their state in memory SQLite holds for each group, filled by a step function and read by a
 * final one. Registration belongs to one connection, so it has to happen on each before a
 * statement using these names is prepared.
 */
#include "sqlitejetfunctions.h"

#include "clock.h"
#include "jetcurrency.h"
#include "vberror.h"
#include "vbrt.h"
#include "vbrtprivate.h"

#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace qelm::db {

namespace {

using vb::detail::DateValue;
using vb::detail::Kind;

// Leaves by an exception, so code after a call may rely on the tested condition being false. Call
// it only below guarded, or below a catch of one's own, since the exception must not reach
// SQLite's C frames.
[[noreturn]] void fail(int number)
{
    vb::detail::raise(number, "SQL");
}

// A value as the runtime sees it: Null, a number, text or bytes.
QVariant valueOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        // The text is fetched before its length: the first call may convert the value to UTF-16,
        // and the second then counts the bytes of that form. Two bytes make one unit, hence the
        // division.
        const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(v));
        return QVariant(QString::fromUtf16(text, sqlite3_value_bytes16(v) / 2));
    }
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        // Null becomes a null variant that still has the text type, not an invalid one.
        return QVariant(QMetaType(QMetaType::QString));
    }
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Text is taken unchanged; other types get the wording of CStr. Callers test for Null first, so
// what CStr makes of Null does not matter here.
QString sqlitejetfunctionsTextOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(v));
        return QString::fromUtf16(text, sqlite3_value_bytes16(v) / 2);
    }
    return vb::CStr(valueOf(v));
}

// SQLite's own numbers skip the variant; text and bytes go through CDbl, which may raise. Callers
// have dealt with Null before this.
double numberOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        return vb::CDbl(valueOf(v));
    }
}

// A whole number as the runtime's Long: halves to even, Null refused.
int wholeOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        const qint64 n = sqlite3_value_int64(v);
        // Checked before narrowing: 3000000000 fits SQLite's 64-bit integer but not a Long, and
        // raises Overflow rather than wrapping to a negative number.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            fail(vberr::Overflow);
        return int(n);
    }
    return vb::CLng(valueOf(v));
}

// Reads text or a serial number as a date by the runtime's CDate rules. Callers have already dealt
// with Null.
DateValue dateOf(sqlite3_value *v)
{
    return vb::detail::cdate(valueOf(v));
}

// The length is given in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite take its
// own copy, which it needs because s may be a temporary.
void resultText(sqlite3_context *ctx, const QString &s)
{
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// Writes a date as text such as "2024-03-05 14:07:09". The fields are zero-padded to fixed widths,
// so for four-digit years comparing the texts compares the dates. Fractions of a second are
// dropped.
void resultDate(sqlite3_context *ctx, const DateValue &d)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.date.year(),
                                d.date.month(), d.date.day(), d.time.hour(), d.time.minute(),
                                d.time.second());
    sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, double d)
{
    // Negative zero equals 0 and so is replaced by plain 0.0; otherwise its sign could show in the
    // result.
    sqlite3_result_double(ctx, d == 0 ? 0.0 : d);
}

// True is -1 as in Visual Basic, not SQLite's 1, so a query comparing the result with -1 works.
void resultBool(sqlite3_context *ctx, bool b)
{
    sqlite3_result_int(ctx, b ? -1 : 0);
}

// The text of a value whose SQL type is a date: stored dates
// show as CStr shows them.
QString dateText(sqlite3_value *v)
{
    DateValue d;
    // Text the runtime cannot read as a date falls through and is shown as it stands, as are
    // numbers by way of CStr.
    if (sqlite3_value_type(v) == SQLITE_TEXT && vb::detail::dateOf(valueOf(v), &d))
        return vb::detail::generalDate(d);
    return sqlitejetfunctionsTextOf(v);
}

using Body = void (*)(sqlite3_context *, int, sqlite3_value **);

// Runs a function body and turns a raised error into the statement's error.
template <Body body> void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // SQLite is C code, so no exception may pass through it. VbError is caught first to report its
    // description; the -1 below lets SQLite measure the zero-ended message itself.
    try {
        body(ctx, argc, argv);
    } catch (const VbError &e) {
        const QByteArray text = e.description().toUtf8();
        sqlite3_result_error(ctx, text.constData(), int(text.size()));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Null in, Null out: most functions of a Variant.
#define NULL_PASSES(i)                                                                             \
    if (isNull(argv[i])) {                                                                         \
        sqlite3_result_null(ctx);                                                                  \
        return;                                                                                    \
    }
// The '$' forms and the conversions take no Null.
#define NULL_REFUSED(i)                                                                            \
    if (isNull(argv[i]))                                                                           \
        fail(vberr::InvalidUseOfNull);

// --- Conditions and Null -------------------------------------------------------

void fIIf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A Null condition counts as false and picks the third argument. SQLite has evaluated both
    // choices before this call, so an error in the one not picked still fails the statement.
    const bool yes = !isNull(argv[0]) && vb::CBool(valueOf(argv[0]));
    sqlite3_result_value(ctx, argv[yes ? 1 : 2]);
}

// The first argument is returned with its type unchanged unless it is Null. With no replacement
// given, Null becomes empty text, not 0.
void fNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fIsNull(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultBool(ctx, isNull(argv[0]));
}

// --- Text ----------------------------------------------------------------------

// The text argument of a function of a Variant, whose Null passes, or of its
// '$' form, which refuses Null; false when Null has given the result.
template <bool dollar> bool hasText(sqlite3_context *ctx, sqlite3_value *v)
{
    // Both forms accept a value that is not Null. They part only on Null: the '$' form raises, the
    // other sets the result itself, so the caller must return at once on false.
    if (!isNull(v))
        return true;
    if (dollar)
        fail(vberr::InvalidUseOfNull);
    sqlite3_result_null(ctx);
    return false;
}

// Serves Left and Right, with op doing the cutting. The text is tested before the length, so
// Left(Null, Null) gives Null while Left('abc', Null) raises.
template <QString (*op)(const QString &, int), bool dollar>
void fSide(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!hasText<dollar>(ctx, argv[0]))
        return;
    NULL_REFUSED(1)
    resultText(ctx, op(sqlitejetfunctionsTextOf(argv[0]), wholeOf(argv[1])));
}

template <bool dollar> void fMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!hasText<dollar>(ctx, argv[0]))
        return;
    NULL_REFUSED(1)
    const QString text = sqlitejetfunctionsTextOf(argv[0]);
    if (argc > 2) {
        NULL_REFUSED(2)
        resultText(ctx, vb::Mid(text, wholeOf(argv[1]), wholeOf(argv[2])));
    } else {
        resultText(ctx, vb::Mid(text, wholeOf(argv[1])));
    }
}

// A number is measured by its CStr text, so 123 has length 3.
void fLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    sqlite3_result_int(ctx, vb::Len(sqlitejetfunctionsTextOf(argv[0])));
}

void fInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // InStr([start,] text, find[, compare]); in a query text compares
    // without regard to case unless compare is 0.
    const int t = argc >= 3 ? 1 : 0;
    // With three arguments the first is the start, never a compare mode, so t moves the text to
    // index 1 and the sought text to 2. A Null start raises even when a text is Null, because it
    // is tested first.
    if (argc >= 3)
        NULL_REFUSED(0)
    NULL_PASSES(t)
    NULL_PASSES(t + 1)
    const int start = argc >= 3 ? wholeOf(argv[0]) : 1;
    vb::Compare compare = vb::Compare::Text;
    if (argc == 4) {
        NULL_REFUSED(3)
        const int c = wholeOf(argv[3]);
        // Modes 1 and 2 both compare as text below; a value outside 0 to 2 raises.
        if (c < 0 || c > 2)
            fail(vberr::InvalidProcedureCall);
        compare = c == 0 ? vb::Compare::Binary : vb::Compare::Text;
    }
    sqlite3_result_int(ctx, vb::InStr(start, sqlitejetfunctionsTextOf(argv[t]),
                                      sqlitejetfunctionsTextOf(argv[t + 1]), compare));
}

// One body for the functions from text to text, such as UCase and Trim; op does the work and
// dollar chooses how Null is treated.
template <QString (*op)(const QString &), bool dollar>
void fText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (hasText<dollar>(ctx, argv[0]))
        resultText(ctx, op(sqlitejetfunctionsTextOf(argv[0])));
}

// --- Conversions and numbers -------------------------------------------------

void fVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    resultNumber(ctx, vb::Val(sqlitejetfunctionsTextOf(argv[0])));
}

void fCStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    resultText(ctx, vb::CStr(valueOf(argv[0])));
}

void fCInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    sqlite3_result_int(ctx, vb::CInt(valueOf(argv[0])));
}

void fCLng(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    sqlite3_result_int(ctx, vb::CLng(valueOf(argv[0])));
}

void fCDbl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    resultNumber(ctx, numberOf(argv[0]));
}

void fCDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    resultDate(ctx, dateOf(argv[0]));
}

// One body for Int, Fix and Abs. The result is a floating-point value even when the argument was
// an integer.
template <double (*op)(double)> void fNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    resultNumber(ctx, op(numberOf(argv[0])));
}

// Gives the overloaded std::fabs a single signature that fNumber can take as its template
// argument.
double absolute(double d)
{
    return std::fabs(d);
}

// A Null number gives Null, but a Null count of digits raises. Without a count the number is
// rounded to a whole one.
void fRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    NULL_PASSES(0)
    int digits = 0;
    if (argc > 1) {
        NULL_REFUSED(1)
        digits = wholeOf(argv[1]);
    }
    resultNumber(ctx, vb::Round(numberOf(argv[0]), digits));
}

QString formatted(const QVariant &value, const QString &pattern)
{
    // The named currency format goes to JetCurrency instead of the runtime's Format. Case and
    // surrounding blanks are ignored, so " Currency " matches too.
    if (pattern.trimmed().compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0) {
        double d = 0;
        bool number = true;
        switch (vb::detail::kindOf(value)) {
        case Kind::Number:
        case Kind::Boolean:
        case Kind::Date:
            d = vb::CDbl(value);
            break;
        case Kind::Text:
            // Text counts as a number only if it parses as one. Otherwise, as for Null or bytes,
            // number stays false and the runtime's Format below decides.
            number = vb::detail::parseNumberText(vb::detail::textOf(value), &d)
                     == vb::detail::NumberText::Ok;
            break;
        default:
            number = false;
            break;
        }
        if (number)
            return JetCurrency::current().format(d);
    }
    return vb::Format(value, pattern);
}

template <bool dates> void fFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A missing pattern and a Null one are treated alike, as an empty pattern. A Null value is not
    // tested here but passed on to formatted.
    const QString pattern =
        argc > 1 && !isNull(argv[1]) ? sqlitejetfunctionsTextOf(argv[1]) : QString();
    QVariant value = valueOf(argv[0]);
    // Only the form registered as jet_formatdate sets dates. Plain Format leaves a stored date as
    // the text it is, since it cannot know that the column holds dates.
    DateValue d;
    // A date kept as text formats as the date it is.
    if (dates && sqlite3_value_type(argv[0]) == SQLITE_TEXT && vb::detail::dateOf(value, &d))
        value = QDateTime(d.date, d.time);
    resultText(ctx, formatted(value, pattern));
}

// --- Dates ---------------------------------------------------------------------

void fDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A Null date gives Null, while a Null interval or count raises. The interval and count are
    // tested first, so they raise even when the date is Null as well.
    NULL_REFUSED(0)
    NULL_REFUSED(1)
    NULL_PASSES(2)
    resultDate(ctx, vb::detail::dateAdd(sqlitejetfunctionsTextOf(argv[0]), numberOf(argv[1]),
                                        dateOf(argv[2])));
}

// Null in either date gives Null, and a Null interval raises. A first weekday that is missing or
// Null becomes 1.
void fDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    NULL_PASSES(1)
    NULL_PASSES(2)
    const int first = argc > 3 && !isNull(argv[3]) ? wholeOf(argv[3]) : 1;
    sqlite3_result_int64(ctx, vb::detail::dateDiff(sqlitejetfunctionsTextOf(argv[0]),
                                                   dateOf(argv[1]), dateOf(argv[2]), first));
}

void fDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    NULL_PASSES(1)
    const int first = argc > 2 && !isNull(argv[2]) ? wholeOf(argv[2]) : 1;
    // This setting and the first weekday above both fall back to 1 when left out or Null, so a
    // Null here does not make the result Null.
    const int week = argc > 3 && !isNull(argv[3]) ? wholeOf(argv[3]) : 1;
    sqlite3_result_int(
        ctx, vb::detail::datePart(sqlitejetfunctionsTextOf(argv[0]), dateOf(argv[1]), first, week));
}

void fDateSerial(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    NULL_REFUSED(1)
    NULL_REFUSED(2)
    resultDate(ctx, vb::detail::dateSerial(wholeOf(argv[0]), wholeOf(argv[1]), wholeOf(argv[2])));
}

// Keeps the day and sets the time to midnight, so a value of "2024-03-05 14:07:09" gives
// "2024-03-05 00:00:00".
void fDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_REFUSED(0)
    resultDate(ctx, {dateOf(argv[0]).date, QTime(0, 0)});
}

template <int part> void fDatePiece(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    const DateValue d = dateOf(argv[0]);
    // The order must match the part numbers in registerOn's table: 0 is the year, 3 the hour, 5
    // the second.
    const int values[] = {d.date.year(), d.date.month(),  d.date.day(),
                          d.time.hour(), d.time.minute(), d.time.second()};
    sqlite3_result_int(ctx, values[part]);
}

void fWeekday(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    NULL_PASSES(0)
    const int first = argc > 1 && !isNull(argv[1]) ? wholeOf(argv[1]) : 1;
    sqlite3_result_int(ctx, vb::detail::weekday(dateOf(argv[0]), first));
}

void fNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The clock is read once, so the date and the time come from the same moment even around
    // midnight.
    const QDateTime now = Clock::now();
    resultDate(ctx, {now.date(), now.time()});
}

void fDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultDate(ctx, {Clock::today(), QTime(0, 0)});
}

void fTime(sqlite3_context *ctx, int, sqlite3_value **)
{
    // A time alone is stored on the runtime's base date, the day a serial number counts from, so
    // its serial is just the fraction of a day.
    resultDate(ctx, {vb::detail::serialBase(), Clock::now().time()});
}

void fDateText(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, Clock::today().toString(QStringLiteral("MM-dd-yyyy")));
}

void fTimeText(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
}

// --- Helpers the translator writes ---------------------------------------------

// The text an operand of & gives: Null is empty.
void jetText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Text is handed back as the very value, sparing a conversion to QString and back; other types
    // get their CStr text.
    if (isNull(argv[0]))
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    else if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        sqlite3_result_value(ctx, argv[0]);
    else
        resultText(ctx, sqlitejetfunctionsTextOf(argv[0]));
}

// The same for an operand known to be a date: a stored date is joined in the form CStr shows, not
// in its storage form. Null gives empty text, unlike in jetDateString.
void jetDateText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    else
        resultText(ctx, dateText(argv[0]));
}

// A date's text for the text functions; Null stays Null.
void jetDateString(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    resultText(ctx, dateText(argv[0]));
}

// A date's serial number for the number functions.
void jetSerial(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    DateValue d;
    // Only text that reads as a date is turned into its serial number. Numbers and other text pass
    // through unchanged.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && vb::detail::dateOf(valueOf(argv[0]), &d))
        resultNumber(ctx, vb::detail::serialOf(d));
    else
        sqlite3_result_value(ctx, argv[0]);
}

// Divides in floating point whatever the operand types, so 7 / 2 is 3.5, where SQLite's own
// operator would give 3 for two integers.
void jetDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    const double a = numberOf(argv[0]);
    const double b = numberOf(argv[1]);
    // Tested before dividing, so 0 / 0 is reported as a division by zero too and never yields NaN.
    if (b == 0)
        fail(vberr::DivisionByZero);
    const double r = a / b;
    // The divisor is not zero here, so an infinite quotient means the result is too large, as with
    // 1e308 / 1e-10.
    if (std::isinf(r))
        fail(vberr::Overflow);
    resultNumber(ctx, r);
}

qint64 wholeForDivision(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(numberOf(v));
    // The bound lies just below 2^63, so the cast that follows stays in range. Written as a
    // negated "less than", the test also catches NaN, for which each comparison is false.
    if (!(std::fabs(r) < 9.2e18))
        fail(vberr::Overflow);
    return qint64(r);
}

// Both operands are rounded before dividing and the quotient is cut toward zero: 7.5 and 2 become
// 8 and 2 and give 4, while -7 and 2 give -3. A divisor of 0.4 rounds to 0 and raises.
void jetIntDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    const qint64 a = wholeForDivision(argv[0]);
    const qint64 b = wholeForDivision(argv[1]);
    if (b == 0)
        fail(vberr::DivisionByZero);
    sqlite3_result_int64(ctx, a / b);
}

// Operands are rounded first, as for integer division, so 5.5 and 4 give 6 % 4 = 2. The remainder
// has the sign of the dividend: -7 and 3 give -1.
void jetMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    const qint64 a = wholeForDivision(argv[0]);
    const qint64 b = wholeForDivision(argv[1]);
    if (b == 0)
        fail(vberr::DivisionByZero);
    sqlite3_result_int64(ctx, a % b);
}

void jetPow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    const double r = std::pow(numberOf(argv[0]), numberOf(argv[1]));
    // NaN comes from a negative base with a fractional exponent, such as -8 to the power 0.5. It
    // must raise here, because SQLite would store NaN as Null.
    if (std::isnan(r))
        fail(vberr::InvalidProcedureCall);
    if (std::isinf(r))
        fail(vberr::Overflow);
    resultNumber(ctx, r);
}

// + when the translator cannot tell: two texts are joined, else added.
void jetAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        // Two texts are joined even if both look like numbers: '1' and '2' give '12', whereas 1
        // and '2' go on to be added and give 3.
        resultText(ctx, sqlitejetfunctionsTextOf(argv[0]) + sqlitejetfunctionsTextOf(argv[1]));
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER
        && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        qint64 r = 0;
        // Integers are added exactly in 64 bits. If the sum does not fit, control falls through to
        // the floating-point addition below, which gives a rounded result instead of an error.
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]),
                                    &r)) {
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    resultNumber(ctx, numberOf(argv[0]) + numberOf(argv[1]));
}

// A date plus a number of days, fractions being parts of a day.
void jetDatePlus(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    DateValue d;
    // Works on the serial number, where 1 is a day, so adding 1.5 moves the date on by 36 hours. A
    // serial the runtime cannot turn into a date raises Overflow.
    if (!vb::detail::dateValueFromSerial(vb::detail::serialOf(dateOf(argv[0])) + numberOf(argv[1]),
                                         &d))
        fail(vberr::Overflow);
    resultDate(ctx, d);
}

// Gives the days from the second date to the first, with the time as a fraction: noon less
// midnight of the same day is 0.5.
void jetDateSub(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    NULL_PASSES(0)
    NULL_PASSES(1)
    resultNumber(ctx,
                 vb::detail::serialOf(dateOf(argv[0])) - vb::detail::serialOf(dateOf(argv[1])));
}

// --- Aggregates ----------------------------------------------------------------

struct Edge
{
    bool seen = false;
    // An owned copy, to be released with sqlite3_value_free.
    sqlite3_value *value = nullptr;
};

template <bool last> void edgeStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Null values are passed over, as on the other backend.
    if (isNull(argv[0]))
        return;
    auto *e = static_cast<Edge *>(sqlite3_aggregate_context(ctx, sizeof(Edge)));
    if (!e)
        return;
    // First keeps the value it has; Last goes on to replace it. For the rows Null, 3, 7 in that
    // order, First gives 3 and Last 7.
    if (e->seen && !last)
        return;
    sqlite3_value_free(e->value);
    // The argument is valid only during this call, so a copy is kept. The one it replaces was
    // freed just above, which does nothing for the null pointer of the first row.
    e->value = sqlite3_value_dup(argv[0]);
    e->seen = true;
}

void edgeFinal(sqlite3_context *ctx)
{
    // Size 0 asks for existing state without making any, so e is null when no step stored a value:
    // for an empty group or one of Nulls only.
    auto *e = static_cast<Edge *>(sqlite3_aggregate_context(ctx, 0));
    if (!e || !e->seen) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLite copies the value into the result, so it may be freed only after this call.
    sqlite3_result_value(ctx, e->value);
    sqlite3_value_free(e->value);
    e->value = nullptr;
}

// Running state of the variance of one group, by Welford's method, which needs a single pass and
// no stored rows. As with Edge, it starts as zeroed memory.
struct Spread
{
    qint64 n = 0;
    double mean = 0;
    // Sum of the squared distances from the mean of the values so far.
    double m2 = 0;
    // Set once a value could not be read as a number; later rows are then skipped and no result
    // replaces the error.
    bool failed = false;
};

void spreadStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<Spread *>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s || isNull(argv[0]) || s->failed)
        return;
    try {
        const double x = numberOf(argv[0]);
        ++s->n;
        const double delta = x - s->mean;
        s->mean += delta / double(s->n);
        // Uses the distance from the old mean times that from the new one, so the mean must be
        // updated in between. For 2, 4, 9 the mean runs 2, 3, 5 and m2 runs 0, 2, 26.
        s->m2 += delta * (x - s->mean);
    } catch (const VbError &e) {
        s->failed = true;
        const QByteArray text = e.description().toUtf8();
        sqlite3_result_error(ctx, text.constData(), int(text.size()));
    }
}

template <bool population, bool root> void spreadFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<Spread *>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->failed)
        return;
    const qint64 n = s ? s->n : 0;
    // A sample needs two values and a population one; fewer give Null. This also returns before s
    // is used when no row was seen and it is null.
    if (n < (population ? 1 : 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    // With 2, 4, 9 and m2 at 26, Var divides by 2 and gives 13, while VarP divides by 3 and gives
    // about 8.67.
    const double variance = s->m2 / double(population ? n : n - 1);
    sqlite3_result_double(ctx, root ? std::sqrt(variance) : variance);
}

struct Entry
{
    const char *name;
    int minArgs;
    int maxArgs;
    void (*call)(sqlite3_context *, int, sqlite3_value **);
    // Whether equal arguments give an equal result within a statement, which SQLite may use to
    // call the function less often. It is false for the functions that read the clock.
    bool deterministic;
};

} // namespace

void SqliteJetFunctions::registerOn(void *handle)
{
    auto *db = static_cast<sqlite3 *>(handle);
    if (!db)
        return;
    static const Entry entries[] = {
        {"IIf", 3, 3, guarded<fIIf>, true},
        {"Nz", 1, 2, guarded<fNz>, true},
        {"IsNull", 1, 1, guarded<fIsNull>, true},
        {"Left", 2, 2, guarded<fSide<vb::Left, false>>, true},
        {"Left$", 2, 2, guarded<fSide<vb::Left, true>>, true},
        {"Right", 2, 2, guarded<fSide<vb::Right, false>>, true},
        {"Right$", 2, 2, guarded<fSide<vb::Right, true>>, true},
        {"Mid", 2, 3, guarded<fMid<false>>, true},
        {"Mid$", 2, 3, guarded<fMid<true>>, true},
        {"Len", 1, 1, guarded<fLen>, true},
        {"InStr", 2, 4, guarded<fInStr>, true},
        {"UCase", 1, 1, guarded<fText<vb::UCase, false>>, true},
        {"UCase$", 1, 1, guarded<fText<vb::UCase, true>>, true},
        {"LCase", 1, 1, guarded<fText<vb::LCase, false>>, true},
        {"LCase$", 1, 1, guarded<fText<vb::LCase, true>>, true},
        {"Trim", 1, 1, guarded<fText<vb::Trim, false>>, true},
        {"Trim$", 1, 1, guarded<fText<vb::Trim, true>>, true},
        {"LTrim", 1, 1, guarded<fText<vb::LTrim, false>>, true},
        {"LTrim$", 1, 1, guarded<fText<vb::LTrim, true>>, true},
        {"RTrim", 1, 1, guarded<fText<vb::RTrim, false>>, true},
        {"RTrim$", 1, 1, guarded<fText<vb::RTrim, true>>, true},
        {"Val", 1, 1, guarded<fVal>, true},
        {"CStr", 1, 1, guarded<fCStr>, true},
        {"CInt", 1, 1, guarded<fCInt>, true},
        {"CLng", 1, 1, guarded<fCLng>, true},
        {"CDbl", 1, 1, guarded<fCDbl>, true},
        {"CDate", 1, 1, guarded<fCDate>, true},
        {"Int", 1, 1, guarded<fNumber<vb::Int>>, true},
        {"Fix", 1, 1, guarded<fNumber<vb::Fix>>, true},
        {"Abs", 1, 1, guarded<fNumber<absolute>>, true},
        {"Round", 1, 2, guarded<fRound>, true},
        {"Format", 1, 2, guarded<fFormat<false>>, true},
        {"Format$", 1, 2, guarded<fFormat<false>>, true},
        {"DateAdd", 3, 3, guarded<fDateAdd>, true},
        {"DateDiff", 3, 5, guarded<fDateDiff>, true},
        {"DatePart", 2, 4, guarded<fDatePart>, true},
        {"DateSerial", 3, 3, guarded<fDateSerial>, true},
        {"DateValue", 1, 1, guarded<fDateValue>, true},
        {"Year", 1, 1, guarded<fDatePiece<0>>, true},
        {"Month", 1, 1, guarded<fDatePiece<1>>, true},
        {"Day", 1, 1, guarded<fDatePiece<2>>, true},
        {"Hour", 1, 1, guarded<fDatePiece<3>>, true},
        {"Minute", 1, 1, guarded<fDatePiece<4>>, true},
        {"Second", 1, 1, guarded<fDatePiece<5>>, true},
        {"Weekday", 1, 2, guarded<fWeekday>, true},
        {"Now", 0, 0, guarded<fNow>, false},
        {"Date", 0, 0, guarded<fDate>, false},
        {"Time", 0, 0, guarded<fTime>, false},
        {"Date$", 0, 0, guarded<fDateText>, false},
        {"Time$", 0, 0, guarded<fTimeText>, false},
        {"jet_text", 1, 1, guarded<jetText>, true},
        {"jet_datetext", 1, 1, guarded<jetDateText>, true},
        {"jet_datestr", 1, 1, guarded<jetDateString>, true},
        {"jet_serial", 1, 1, guarded<jetSerial>, true},
        {"jet_formatdate", 1, 2, guarded<fFormat<true>>, true},
        {"jet_div", 2, 2, guarded<jetDiv>, true},
        {"jet_idiv", 2, 2, guarded<jetIntDiv>, true},
        {"jet_mod", 2, 2, guarded<jetMod>, true},
        {"jet_pow", 2, 2, guarded<jetPow>, true},
        {"jet_add", 2, 2, guarded<jetAdd>, true},
        {"jet_dateplus", 2, 2, guarded<jetDatePlus>, true},
        {"jet_datesub", 2, 2, guarded<jetDateSub>, true},
    };
    for (const Entry &e : entries) {
        const int flags = SQLITE_UTF16 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Each permitted count of arguments is registered on its own, so SQLite itself refuses a
        // call with another count and the bodies can index argv up to minArgs without checking.
        for (int n = e.minArgs; n <= e.maxArgs; ++n)
            sqlite3_create_function_v2(db, e.name, n, flags, nullptr, e.call, nullptr, nullptr,
                                       nullptr);
    }

    struct Aggregate
    {
        const char *name;
        void (*step)(sqlite3_context *, int, sqlite3_value **);
        void (*final)(sqlite3_context *);
    };
    // These are not wrapped in guarded, so spreadStep, which converts values and may raise,
    // catches VbError itself. A new step function that can raise must do likewise.
    static const Aggregate aggregates[] = {
        {"First", edgeStep<false>, edgeFinal},
        {"Last", edgeStep<true>, edgeFinal},
        {"StDev", spreadStep, spreadFinal<false, true>},
        {"StDevP", spreadStep, spreadFinal<true, true>},
        {"Var", spreadStep, spreadFinal<false, false>},
        {"VarP", spreadStep, spreadFinal<true, false>},
    };
    for (const Aggregate &a : aggregates)
        sqlite3_create_function_v2(db, a.name, 1, SQLITE_UTF16, nullptr, nullptr, a.step, a.final,
                                   nullptr);
}

} // namespace qelm::db
