/*
 * Converts QVariant values and text to numbers, strings and booleans under Visual Basic rules, and
 * adds the rounding, substring, search and pattern functions that go with them. A conversion first
 * sorts its value with kindOf. Text then goes through parseNumberText, which must use up the whole
 * text, while Val takes the longest leading number; both rest on readRadix and readDecimal. Like
 * turns its pattern into tokens and walks them against the text. Failures detected here leave by
 * an exception from raise, and no state is kept between calls.
 */
#include "vbrt.h"

#include "vberror.h"
#include "vbrtprivate.h"

#include <cmath>
#include <limits>

namespace qelm::vb {

namespace detail {

// Throws and does not return, so callers may end a case or a whole function with it and need no
// return value after it.
[[noreturn]] void raise(int number, const char *function)
{
    QString description;
    switch (number) {
    case vberr::InvalidProcedureCall:
        description = QStringLiteral("Invalid procedure call or argument");
        break;
    case vberr::Overflow:
        description = QStringLiteral("Overflow");
        break;
    case vberr::DivisionByZero:
        description = QStringLiteral("Division by zero");
        break;
    case vberr::TypeMismatch:
        description = QStringLiteral("Type mismatch");
        break;
    case vberr::InvalidPatternString:
        description = QStringLiteral("Invalid pattern string");
        break;
    case vberr::InvalidUseOfNull:
        description = QStringLiteral("Invalid use of Null");
        break;
    // A number without its own text is still thrown unchanged; only the description is generic.
    default:
        description = QStringLiteral("Application-defined or object-defined error");
        break;
    }
    throw VbError(number, QStringLiteral("vbrt::") + QLatin1String(function), description);
}

} // namespace detail

namespace {

using detail::raise;

// Narrower than QChar::isSpace: a carriage return is not blank, so Val stops at one, and "1\r2"
// gives 1.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Gives -1 both for a character that is no digit and for a digit too large for the radix. That
// ends an octal number at an 8: Val("&O178") reads 17 octal, which is 15.
int digitValue(QChar c, int radix)
{
    int v = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        v = c.unicode() - '0';
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        v = c.unicode() - 'a' + 10;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        v = c.unicode() - 'A' + 10;
    return v >= 0 && v < radix ? v : -1;
}

// ASCII digits only, unlike QChar::isDigit, which also accepts the digits of other scripts. The
// number readers and the '#' of Like share this test.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A decimal number's digits from pos into clean, with its point and fraction;
// with thousands, commas after the first digit are skipped. False when there
// was no digit.
bool readDecimal(const QString &s, qsizetype &pos, QString &clean, bool thousands)
{
    // Set by a digit on either side of the point, so "5." and ".5" count as numbers and a lone "."
    // does not.
    bool digits = false;
    for (; pos < s.size(); ++pos) {
        if (isDigit(s[pos])) {
            digits = true;
            clean += s[pos];
        } else if (!(thousands && digits && s[pos] == QLatin1Char(','))) {
            // A comma is passed over only after a digit and before the point, and group sizes are
            // not checked: "1,2,3" reads as 123, while ",5" stops here with nothing read.
            break;
        }
    }
    if (pos < s.size() && s[pos] == QLatin1Char('.')) {
        clean += QLatin1Char('.');
        for (++pos; pos < s.size() && isDigit(s[pos]); ++pos) {
            digits = true;
            clean += s[pos];
        }
    }
    return digits;
}

// NoDigits also stands for a missing ampersand or an unknown radix letter. On NoDigits and
// Overflow, readRadix leaves both the position and the result as they were.
enum class Radix { Ok, NoDigits, Overflow };

// "&H…"/"&O…" digits from pos; a value that fits 16 bits is read as a 16-bit
// Integer and one that fits 32 bits as a Long, as stored literals are read.
Radix readRadix(const QString &s, qsizetype &pos, double *result)
{
    if (pos + 1 >= s.size() || s[pos] != QLatin1Char('&'))
        return Radix::NoDigits;
    const QChar kind = s[pos + 1].toUpper();
    const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (radix == 0)
        return Radix::NoDigits;
    qsizetype i = pos + 2;
    quint64 value = 0;
    bool any = false;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], radix);
        if (d < 0)
            break;
        any = true;
        // Once set, overflow stays set, so a very long run of digits that wraps the 64-bit value
        // cannot pass for a small number later.
        value = value * radix + d;
        if (value > 0xFFFFFFFFull)
            overflow = true;
    }
    if (!any)
        return Radix::NoDigits;
    if (overflow)
        return Radix::Overflow;
    pos = i;
    // The width follows from the value, not from the count of digits: "&H7FFF" is 32767, "&H8000"
    // is -32768, "&H0000FFFF" is -1 and "&H10000" is 65536.
    if (value <= 0xFFFF)
        *result = qint16(quint16(value));
    else
        *result = qint32(quint32(value));
    return Radix::Ok;
}

double toDoubleChecked(const QString &clean, const char *function)
{
    bool ok = false;
    const double v = clean.toDouble(&ok);
    // Overflow clears ok as well, so infinity has to be tested before the fallback below, or a
    // huge number would come back as zero.
    if (std::isinf(v))
        raise(vberr::Overflow, function);
    // toDouble refuses underflow; the runtime reads it as zero.
    return ok ? v : 0.0;
}

// The numeric reading shared by CBool, CInt, CLng and CDbl; function serves only to name the
// caller in an error. Cases that break out of the switch, such as text that is no number, meet at
// the type mismatch at the end.
double vbrtNumberOf(const QVariant &value, const char *function)
{
    using namespace detail;
    switch (kindOf(value)) {
    case Kind::Empty:
        return 0.0;
    case Kind::Null:
        raise(vberr::InvalidUseOfNull, function);
    case Kind::Boolean:
        return value.toBool() ? -1.0 : 0.0;
    case Kind::Number:
        return value.toDouble();
    case Kind::Date:
        return serialOf(dateValueOf(value));
    case Kind::Text: {
        double d = 0;
        switch (parseNumberText(textOf(value), &d)) {
        case NumberText::Ok:
            return d;
        case NumberText::Overflow:
            raise(vberr::Overflow, function);
        case NumberText::NotNumber:
            break;
        }
        break;
    }
    case Kind::Other:
        break;
    }
    raise(vberr::TypeMismatch, function);
}

template <typename T> T checkedWhole(const QVariant &value, const char *function)
{
    if (detail::kindOf(value) == detail::Kind::Number) {
        const int type = value.typeId();
        if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Long) {
            const qint64 v = value.toLongLong();
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                raise(vberr::Overflow, function);
            return T(v);
        }
    }
    const double r = std::nearbyint(vbrtNumberOf(value, function));
    // Written as a negated range test because NaN fails every comparison: it raises Overflow here
    // instead of reaching the cast, which would be undefined for it.
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max()))
        raise(vberr::Overflow, function);
    return T(r);
}

} // namespace

namespace detail {

Kind kindOf(const QVariant &value)
{
    // This test must stay first: a variant without a type also answers true to isNull, so in the
    // other order Empty would be reported as Null.
    if (!value.isValid())
        return Kind::Empty;
    if (value.isNull())
        return Kind::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    // The char types hold small integers and count as numbers; a single character of text is a
    // QChar.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Number;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return Kind::Text;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return Kind::Date;
    default:
        return Kind::Other;
    }
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// Reads an optional sign, then either a radix number or an optional pound sign, digits and
// exponent. Only outer white space and white space after the sign are allowed. "-£1,234.50" is
// collected as "-1234.50", while "£-5" is no number because the sign must come first. The result
// is written only when Ok is returned.
NumberText parseNumberText(const QString &text, double *result)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    if (i < s.size() && s[i] == QLatin1Char('&')) {
        // The sign is applied after the 16-bit or 32-bit reading, so "-&HFFFF" is the negative of
        // -1, which is 1.
        double v = 0;
        switch (readRadix(s, i, &v)) {
        case Radix::Overflow:
            return NumberText::Overflow;
        case Radix::NoDigits:
            return NumberText::NotNumber;
        case Radix::Ok:
            break;
        }
        if (i != s.size())
            return NumberText::NotNumber;
        *result = negative ? -v : v;
        return NumberText::Ok;
    }
    // Sums shown in pounds are read back as numbers.
    if (i < s.size() && s[i] == QChar(0x00A3))
        ++i;

    QString clean;
    clean.reserve(s.size() + 1);
    if (negative)
        clean += QLatin1Char('-');
    if (!readDecimal(s, i, clean, true))
        return NumberText::NotNumber;
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        clean += QLatin1Char('e');
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            clean += s[i++];
        bool expDigits = false;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            expDigits = true;
            clean += s[i];
        }
        // An exponent letter without digits spoils the whole text here, so "1E" is no number,
        // whereas Val reads 1 from it.
        if (!expDigits)
            return NumberText::NotNumber;
    }
    if (i != s.size())
        return NumberText::NotNumber;
    bool ok = false;
    const double v = clean.toDouble(&ok);
    if (std::isinf(v))
        return NumberText::Overflow;
    *result = ok ? v : 0.0;
    return NumberText::Ok;
}

QString numberText(double value)
{
    // Also catches negative zero, which compares equal to 0 and so is shown without a sign.
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 comes out as "0.3".
    return QString::number(value, 'G', 15);
}

} // namespace detail

double Round(double value, int digits)
{
    if (digits < 0)
        raise(vberr::InvalidProcedureCall, "Round");
    if (!std::isfinite(value))
        return value;
    // A very large digits makes scale infinite. The product is then infinite, or NaN for a zero
    // value, and the finiteness test below hands the value back unchanged.
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    // Beyond 2^52 a double has no fraction left to round at this scale.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    const double r = std::nearbyint(scaled) / scale;
    // Round(-0.4) would otherwise return negative zero.
    return r == 0 ? 0.0 : r;
}

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    const double r = std::trunc(value);
    return r == 0 ? 0.0 : r;
}

// Blanks are taken out before anything is read, so "1 2 3" gives 123. What follows the number is
// ignored rather than refused.
double Val(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            s += c;
    }
    qsizetype i = 0;
    if (s.startsWith(QLatin1Char('&'))) {
        double v = 0;
        // NoDigits needs no branch: v keeps its 0, so "&" and "&HZ" both give 0.
        if (readRadix(s, i, &v) == Radix::Overflow)
            raise(vberr::Overflow, "Val");
        return v;
    }
    QString clean;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        clean += s[i++];
    if (!readDecimal(s, i, clean, false))
        return 0.0;
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += s[j++];
        const qsizetype firstDigit = j;
        for (; j < s.size() && isDigit(s[j]); ++j)
            exponent += s[j];
        if (j > firstDigit)
            clean += exponent;
    }
    const double v = toDoubleChecked(clean, "Val");
    return v == 0 ? 0.0 : v;
}

bool CBool(const QVariant &value)
{
    using namespace detail;
    const Kind kind = kindOf(value);
    if (kind == Kind::Boolean)
        return value.toBool();
    // The two words are tried first because the numeric reading would refuse them. Other text
    // follows the number rule: "0" is false, "-3" is true and "yes" raises a type mismatch.
    if (kind == Kind::Text) {
        const QString s = textOf(value).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return vbrtNumberOf(value, "CBool") != 0;
}

qint16 CInt(const QVariant &value)
{
    return checkedWhole<qint16>(value, "CInt");
}

qint32 CLng(const QVariant &value)
{
    return checkedWhole<qint32>(value, "CLng");
}

double CDbl(const QVariant &value)
{
    return vbrtNumberOf(value, "CDbl");
}

QString CStr(const QVariant &value)
{
    using namespace detail;
    switch (kindOf(value)) {
    case Kind::Empty:
        return QString();
    case Kind::Null:
        raise(vberr::InvalidUseOfNull, "CStr");
    case Kind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Number:
        return numberText(value.toDouble());
    case Kind::Date:
        return generalDate(dateValueOf(value));
    case Kind::Text:
        return textOf(value);
    case Kind::Other:
        break;
    }
    // Types outside the known kinds still get Qt's own string conversion before the mismatch is
    // raised.
    if (value.canConvert<QString>())
        return value.toString();
    raise(vberr::TypeMismatch, "CStr");
}

double toOleDate(const QDateTime &value)
{
    // Takes the date and clock time as the QDateTime shows them, without converting between time
    // zones; fromOleDate builds a local time from such a pair.
    return detail::serialOf({value.date(), value.time()});
}

QDateTime fromOleDate(double serial)
{
    detail::DateValue v;
    if (!detail::dateValueFromSerial(serial, &v))
        raise(vberr::Overflow, "fromOleDate");
    return QDateTime(v.date, v.time);
}

QString Mid(const QString &text, int start)
{
    if (start < 1)
        raise(vberr::InvalidProcedureCall, "Mid");
    // A start past the end gives an empty string, since QString::mid clips to the text.
    return text.mid(start - 1);
}

QString Mid(const QString &text, int start, int length)
{
    // Negative lengths must be stopped here, because QString::mid takes -1 to mean "up to the
    // end". A length past the end is merely clipped: Mid("abc", 2, 10) is "bc".
    if (start < 1 || length < 0)
        raise(vberr::InvalidProcedureCall, "Mid");
    if (start > text.size())
        return QString();
    return text.mid(start - 1, length);
}

QString Left(const QString &text, int length)
{
    // QString::left returns the whole text for a negative length, so without this test the error
    // would go unnoticed.
    if (length < 0)
        raise(vberr::InvalidProcedureCall, "Left");
    return text.left(length);
}

QString Right(const QString &text, int length)
{
    if (length < 0)
        raise(vberr::InvalidProcedureCall, "Right");
    return text.right(length);
}

int InStr(const QString &text, const QString &find, Compare compare)
{
    return InStr(1, text, find, compare);
}

int InStr(int start, const QString &text, const QString &find, Compare compare)
{
    if (start < 1)
        raise(vberr::InvalidProcedureCall, "InStr");
    // Empty text is settled before an empty search text: InStr("", "") is 0, but InStr("abc", "")
    // is 1.
    if (text.isEmpty())
        return 0;
    if (find.isEmpty())
        return start <= text.size() ? start : 0;
    if (start > text.size())
        return 0;
    const Qt::CaseSensitivity cs =
        compare == Compare::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // indexOf counts from 0 and returns -1 for a miss, so adding 1 serves both cases: "cde" in
    // "abcde" is index 2 and gives 3, a miss gives 0. The position counts from the beginning of
    // the text, not from start.
    return int(text.indexOf(find, start - 1, cs)) + 1;
}

QString LTrim(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

QString RTrim(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString Trim(const QString &text)
{
    return LTrim(RTrim(text));
}

QString UCase(const QString &text)
{
    // The result can be longer than the text, as "ß" becomes "SS", so positions found before the
    // call may not hold after it.
    return text.toUpper();
}

QString LCase(const QString &text)
{
    return text.toLower();
}

int Len(const QString &text)
{
    return int(text.size());
}

namespace {

// One step of a parsed pattern. ch is used by Literal, negate and ranges by List. Ranges include
// both ends, and a single listed character is stored as a range from itself to itself.
struct LikeToken
{
    enum Kind { Literal, AnyChar, Digit, Star, List } kind;
    QChar ch;
    bool negate = false;
    QList<std::pair<QChar, QChar>> ranges;
};

// Pattern and text must both pass through this with the same compare, or a text comparison would
// miss letters that differ only in case.
QChar fold(QChar c, Compare compare)
{
    return compare == Compare::Text ? c.toCaseFolded() : c;
}

QList<LikeToken> parseLike(const QString &pattern, Compare compare)
{
    QList<LikeToken> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('?')) {
            tokens.append(LikeToken{LikeToken::AnyChar, {}, false, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.append(LikeToken{LikeToken::Digit, {}, false, {}});
        } else if (c == QLatin1Char('*')) {
            // Neighbouring stars collapse into one, since a second could match nothing the first
            // does not.
            if (tokens.isEmpty() || tokens.last().kind != LikeToken::Star)
                tokens.append(LikeToken{LikeToken::Star, {}, false, {}});
        } else if (c == QLatin1Char('[')) {
            // The first ']' closes the list, so it cannot be a member: "[]]" is an empty list
            // followed by a literal ']'.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                raise(vberr::InvalidPatternString, "Like");
            QString body = pattern.mid(i + 1, close - i - 1);
            // Moves to the closing bracket, and the loop's own increment then steps past it, also
            // after the continue below.
            i = close;
            LikeToken t{LikeToken::List, {}, false, {}};
            if (body.startsWith(QLatin1Char('!'))) {
                t.negate = true;
                body.remove(0, 1);
            }
            if (body.isEmpty()) {
                // "[]" matches nothing at all; "[!]" any one character.
                if (t.negate)
                    tokens.append(LikeToken{LikeToken::AnyChar, {}, false, {}});
                // An empty list adds no token and so takes no character: "a[]b" matches "ab".
                continue;
            }
            for (qsizetype j = 0; j < body.size(); ++j) {
                const QChar lo = fold(body[j], compare);
                // A hyphen makes a range only with a character on each side; in "[a-]" it is
                // listed as itself.
                if (j + 2 < body.size() && body[j + 1] == QLatin1Char('-')) {
                    const QChar hi = fold(body[j + 2], compare);
                    // The ends are compared after folding, so "[Z-a]" is a valid range in a binary
                    // compare but becomes z to a in a text compare and raises.
                    if (hi < lo)
                        raise(vberr::InvalidPatternString, "Like");
                    t.ranges.append({lo, hi});
                    j += 2;
                } else {
                    t.ranges.append({lo, lo});
                }
            }
            tokens.append(t);
        } else {
            tokens.append(LikeToken{LikeToken::Literal, fold(c, compare), false, {}});
        }
    }
    return tokens;
}

// Expects c to be folded already, as the literals and ranges in the token are.
bool matchOne(const LikeToken &t, QChar c)
{
    switch (t.kind) {
    case LikeToken::Literal:
        return c == t.ch;
    case LikeToken::AnyChar:
        return true;
    case LikeToken::Digit:
        return isDigit(c);
    case LikeToken::List: {
        bool in = false;
        for (const auto &[lo, hi] : t.ranges) {
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        }
        // Negation flips the answer: for "[!a-c]", 'b' is in the list and fails, while 'x' is not
        // and matches.
        return in != t.negate;
    }
    case LikeToken::Star:
        break;
    }
    return false;
}

} // namespace

bool Like(const QString &text, const QString &pattern, Compare compare)
{
    // The whole pattern is parsed before any matching, so a broken list raises even when the text
    // is empty.
    const QList<LikeToken> tokens = parseLike(pattern, compare);
    // Every token but '*' takes exactly one character, so going back to the
    // last star is enough; no deeper backtracking is ever needed.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    // On a mismatch the last star takes one more character and matching resumes after it. With
    // "*ab" and "aab", the star first takes nothing, 'b' fails at the second 'a', the star takes
    // the first 'a', and "ab" then matches from position 1. starT only grows, so the loop ends.
    while (t < text.size()) {
        if (p < tokens.size() && tokens[p].kind == LikeToken::Star) {
            starP = p++;
            starT = t;
        } else if (p < tokens.size() && matchOne(tokens[p], fold(text[t], compare))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up here. A star may match nothing and is skipped, but any other token left
    // over still needs a character, so "ab#" does not match "ab".
    while (p < tokens.size() && tokens[p].kind == LikeToken::Star)
        ++p;
    return p == tokens.size();
}

} // namespace qelm::vb
