// Format and the date values it shares with the conversions.

#include "vbrt.h"
#include "jetcurrency.h"
#include "vbrtprivate.h"
#include "vberror.h"

#include <QDateTime>

#include <cmath>

namespace qelm::vb {

namespace detail {

// Day zero of the serial numbers. A value that falls on this date counts as a time alone, so
// generalDate leaves the date out and timeAlone puts its result here.
QDate serialBase()
{
    return QDate(1899, 12, 30);
}

// A date without a time gets midnight and a time without a date gets day zero, so serialOf yields
// a whole number for the first and a bare fraction for the second.
DateValue dateValueOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return {value.toDate(), QTime(0, 0)};
    case QMetaType::QTime:
        return {serialBase(), value.toTime()};
    default: {
        const QDateTime dt = value.toDateTime();
        return {dt.date(), dt.time()};
    }
    }
}

bool dateValueFromSerial(double serial, DateValue *result)
{
    // The runtime's date range: 1 January 100 to 31 December 9999.
    if (!(serial >= -657434.0 && serial < 2958466.0))
        return false;
    // The whole part counts days and the fraction's size counts forward from midnight, also before
    // day zero: -1.25 is day -1 plus 0.25, that is 29 December 1899 06:00.
    double days = std::trunc(serial);
    qint64 ms = std::llround(std::fabs(serial - days) * 86400000.0);
    // Rounding to milliseconds can reach a full day: 1.999999999999 gives 86400000 ms. QTime wraps
    // at midnight, so without this carry the result would be 00:00 of day 1 instead of day 2.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += serial < 0 ? -1 : 1;
    }
    result->date = serialBase().addDays(qint64(days));
    result->time = QTime(0, 0).addMSecs(int(ms));
    return true;
}

// The inverse of dateValueFromSerial: 29 December 1899 06:00 is day -1 with fraction 0.25 and
// gives -1.25. An invalid time counts as midnight.
double serialOf(const DateValue &value)
{
    const double days = double(serialBase().daysTo(value.date));
    const double fraction =
        value.time.isValid() ? value.time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before the base day the fraction still counts forward from midnight.
    return days < 0 ? days - fraction : days + fraction;
}

// Day zero shows the time alone, at midnight as "00:00:00"; on other days a midnight time is left
// out. secsTo ignores milliseconds, so half a second past midnight still shows just the date.
QString generalDate(const DateValue &value)
{
    const QString time = value.time.toString(QStringLiteral("HH:mm:ss"));
    if (value.date == serialBase())
        return time;
    const QString date = value.date.toString(QStringLiteral("dd/MM/yyyy"));
    if (QTime(0, 0).secsTo(value.time) == 0)
        return date;
    return date + QLatin1Char(' ') + time;
}

namespace {

// Between minCount and maxCount digits at pos.
bool readDigits(const QString &s, qsizetype &pos, int minCount, int maxCount, int *value)
{
    // With at most four digits asked for by the callers, the sum cannot overflow an int.
    int v = 0;
    int n = 0;
    while (pos < s.size() && n < maxCount && s[pos] >= QLatin1Char('0')
           && s[pos] <= QLatin1Char('9')) {
        v = v * 10 + (s[pos].unicode() - '0');
        ++pos;
        ++n;
    }
    *value = v;
    // pos has moved past the digits read even when there were too few. The callers then give up,
    // and the next layout starts again from its own position 0.
    return n >= minCount;
}

// Moves pos only on a match, so a caller can try another character at the same place, as isoDate
// does with 'T' and then a space.
bool readChar(const QString &s, qsizetype &pos, char c)
{
    if (pos >= s.size() || s[pos] != QLatin1Char(c))
        return false;
    ++pos;
    return true;
}

// The digit readers check just the number of digits; the ranges are checked here, so 31/02/2024 or
// 24:00 fails. On failure the result is left untouched.
bool made(int y, int mo, int d, int h, int mi, int sec, int ms, DateValue *result)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return false;
    *result = {date, time};
    return true;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
// "yyyy-MM-dd HH:mm:ss.zzz".
bool isoDate(const QString &s, DateValue *result)
{
    qsizetype p = 0;
    int y, mo, d, h, mi, sec = 0, ms = 0;
    if (!readDigits(s, p, 4, 4, &y) || !readChar(s, p, '-') || !readDigits(s, p, 2, 2, &mo)
        || !readChar(s, p, '-') || !readDigits(s, p, 2, 2, &d))
        return false;
    // A date alone means midnight of that day.
    if (p == s.size())
        return made(y, mo, d, 0, 0, 0, 0, result);
    // Which separator was found matters below: after 'T' the seconds are required and a fraction
    // is refused, while after a space the seconds may be missing and a fraction may follow.
    const bool t = readChar(s, p, 'T');
    if (!t && !readChar(s, p, ' '))
        return false;
    if (!readDigits(s, p, 2, 2, &h) || !readChar(s, p, ':') || !readDigits(s, p, 2, 2, &mi))
        return false;
    if (p == s.size())
        return !t && made(y, mo, d, h, mi, 0, 0, result);
    if (!readChar(s, p, ':') || !readDigits(s, p, 2, 2, &sec))
        return false;
    // A fraction must have exactly three digits, so that the number read is the milliseconds as it
    // stands: ".250" is 250, while ".25" is refused.
    if (p < s.size() && (t || !readChar(s, p, '.') || !readDigits(s, p, 3, 3, &ms)))
        return false;
    // Requiring the end of the text refuses anything left over after a valid beginning.
    return p == s.size() && made(y, mo, d, h, mi, sec, ms, result);
}

// "d/M/yyyy", "d/M/yyyy H:mm", "d/M/yyyy H:mm:ss".
bool dayFirstDate(const QString &s, DateValue *result)
{
    qsizetype p = 0;
    int d, mo, y, h = 0, mi = 0, sec = 0;
    // Day and month are not swapped when they do not fit: 5/3/2024 is 5 March, and 1/13/2024 fails
    // in made() for month 13.
    if (!readDigits(s, p, 1, 2, &d) || !readChar(s, p, '/') || !readDigits(s, p, 1, 2, &mo)
        || !readChar(s, p, '/') || !readDigits(s, p, 4, 4, &y))
        return false;
    // The time is optional, but once something follows the year it has to be a space, hours and
    // two-digit minutes.
    if (p < s.size()) {
        if (!readChar(s, p, ' ') || !readDigits(s, p, 1, 2, &h) || !readChar(s, p, ':')
            || !readDigits(s, p, 2, 2, &mi))
            return false;
        if (p < s.size() && (!readChar(s, p, ':') || !readDigits(s, p, 2, 2, &sec)))
            return false;
    }
    return p == s.size() && made(y, mo, d, h, mi, sec, 0, result);
}

// "H:mm", "H:mm:ss" on day zero.
bool timeAlone(const QString &s, DateValue *result)
{
    // Placed on day zero, "6:00" has the serial 0.25, the same value a bare QTime gets in
    // dateValueOf.
    qsizetype p = 0;
    int h, mi, sec = 0;
    if (!readDigits(s, p, 1, 2, &h) || !readChar(s, p, ':') || !readDigits(s, p, 2, 2, &mi))
        return false;
    if (p < s.size() && (!readChar(s, p, ':') || !readDigits(s, p, 2, 2, &sec)))
        return false;
    return p == s.size()
           && made(serialBase().year(), serialBase().month(), serialBase().day(), h, mi, sec, 0,
                   result);
}

} // namespace

bool dateOfText(const QString &text, DateValue *result)
{
    // Read by hand: the layouts are fixed, and a local time that a clock
    // change skips is still the value written.
    const QString s = text.trimmed();
    // The order of the three does not matter: one needs '-' after four digits, one '/' and one ':'
    // after at most two, so no text fits two of them.
    return isoDate(s, result) || dayFirstDate(s, result) || timeAlone(s, result);
}

bool dateOf(const QVariant &value, DateValue *result)
{
    switch (kindOf(value)) {
    case Kind::Date:
        *result = dateValueOf(value);
        // A null or invalid date is refused here, so renderDate does not index the month names
        // with a month of 0.
        return result->date.isValid();
    case Kind::Number:
        return dateValueFromSerial(value.toDouble(), result);
    // The date layouts go first, then the text is tried as a serial number: "45000" fits no layout
    // and, read as a number, is 15 March 2023.
    case Kind::Text: {
        const QString text = textOf(value);
        if (dateOfText(text, result))
            return true;
        double serial = 0;
        return parseNumberText(text, &serial) == NumberText::Ok
               && dateValueFromSerial(serial, result);
    }
    // Booleans and the kinds without a value have no date reading, so formatDate falls back to
    // their plain text.
    default:
        return false;
    }
}

} // namespace detail

namespace {

using namespace detail;

// Names come from these tables and not from the system's locale. The index is the month less one.
const char *const monthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
// Starts with Sunday to match weekdayNumber(), whose result less one is the index.
const char *const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// 1 for Sunday to 7 for Saturday, the runtime's default first day.
int weekdayNumber(const QDate &d)
{
    // Qt counts Monday as 1 to Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    return d.dayOfWeek() % 7 + 1;
}

// Format sections split on ';' outside quotes and escapes.
QStringList splitSections(const QString &format)
{
    // Quotes and backslashes stay in the sections, because the renderers read the literals from
    // them again.
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < format.size()) {
            // The escaped character is copied together with its backslash, so "\;" does not end a
            // section and "\"" does not open a quote.
            current += c;
            current += format[++i];
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is added even when empty, so the list has at least one entry and callers
    // may take the first without checking.
    sections.append(current);
    return sections;
}

// The format's characters outside quotes and escapes.
QString bareCharacters(const QString &format)
{
    // Used to decide what a format contains without being misled by literal text: in 0" days" the
    // letters d, a, y and s are not date codes, and just the 0 remains.
    QString bare;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\\'))
            ++i;
        else if (!quoted)
            bare += c;
    }
    return bare;
}

// Reads a literal ("quoted" or \x) at pos; false when there is none.
bool readLiteral(const QString &s, qsizetype &pos, QString *out)
{
    // pos must be inside the string on entry. On true it is past the literal, even when that
    // literal is empty; on false it has not moved.
    const QChar c = s[pos];
    if (c == QLatin1Char('"')) {
        // A quote that is not closed runs to the end of the format. pos then ends one past the
        // size, which is why the callers loop on "less than size" and not on equality.
        qsizetype close = s.indexOf(QLatin1Char('"'), pos + 1);
        if (close < 0)
            close = s.size();
        *out += s.mid(pos + 1, close - pos - 1);
        pos = close + 1;
        return true;
    }
    // A backslash as the last character adds nothing, and pos again ends one past the size.
    if (c == QLatin1Char('\\')) {
        if (pos + 1 < s.size())
            *out += s[pos + 1];
        pos += 2;
        return true;
    }
    return false;
}

// --- Dates -----------------------------------------------------------------

// No code takes more than six letters, so a long run is counted only that far:
// counting it whole at each of its letters would cost the square of its length.
int runLength(const QString &s, qsizetype pos)
{
    // Case is ignored, so "Dd" is one run of two.
    const QChar c = s[pos].toLower();
    const qsizetype end = qMin(s.size(), pos + 8);
    qsizetype n = pos;
    while (n < end && s[n].toLower() == c)
        ++n;
    return int(n - pos);
}

// Walks the format once. Each case writes its value and moves i past the letters it used; letters
// beyond a code's longest form are read as a new code, so eight d's are a six-letter code followed
// by "dd".
QString renderDate(const QString &format, const DateValue &v)
{
    const QString bare = bareCharacters(format).toLower();
    // The whole format is searched beforehand because the marker usually stands after the hour it
    // changes.
    const bool twelveHour = bare.contains(QLatin1String("am/pm"))
                            || bare.contains(QLatin1String("a/p"))
                            || bare.contains(QLatin1String("ampm"));
    const QDate &d = v.date;
    const QTime &t = v.time;
    QString out;
    // True when the last code was an hour, with nothing but literals and separators since. It
    // decides whether "m" or "mm" means minutes or the month.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < format.size()) {
        if (readLiteral(format, i, &out))
            continue;
        const QChar c = format[i];
        // Characters outside ASCII become 0 and so reach the default case, which copies them.
        // Cutting them down to a char could make them look like a code letter.
        const char lc = char(c.toLower().unicode() < 128 ? c.toLower().unicode() : 0);
        const int run = runLength(format, i);
        bool hour = false;
        switch (lc) {
        case 'c':
            out += generalDate(v);
            i += 1;
            break;
        case 'd': {
            const int n = qMin(run, 6);
            switch (n) {
            case 1:
                out += QString::number(d.day());
                break;
            case 2:
                out += twoDigits(d.day());
                break;
            case 3:
                out += QLatin1String(dayNames[weekdayNumber(d) - 1]).left(3);
                break;
            case 4:
                out += QLatin1String(dayNames[weekdayNumber(d) - 1]);
                break;
            case 5:
                out += d.toString(QStringLiteral("dd/MM/yyyy"));
                break;
            default:
                out += twoDigits(d.day()) + QLatin1Char(' ')
                       + QLatin1String(monthNames[d.month() - 1]) + QLatin1Char(' ')
                       + QString::number(d.year());
                break;
            }
            i += n;
            break;
        }
        case 'w':
            if (run >= 2) {
                // Weeks start on Sunday and week 1 is the one holding 1 January. In 2024 that day
                // is a Monday, so offset is 1: 6 January gives (5 + 1) / 7 + 1 = 1, and Sunday 7
                // January gives (6 + 1) / 7 + 1 = 2.
                const int offset = weekdayNumber(QDate(d.year(), 1, 1)) - 1;
                out += QString::number((d.dayOfYear() - 1 + offset) / 7 + 1);
                i += 2;
            } else {
                out += QString::number(weekdayNumber(d));
                i += 1;
            }
            break;
        case 'm':
            // Three or more letters are the month's name even after an hour; just the short forms
            // can mean minutes.
            if (run >= 3) {
                const QLatin1String name(monthNames[d.month() - 1]);
                out += run >= 4 ? QString(name) : QString(name).left(3);
                i += qMin(run, 4);
            } else {
                // In "hh:mm" this takes the minutes, in "dd/mm" the month.
                const int n = afterHour ? t.minute() : d.month();
                out += run == 2 ? twoDigits(n) : QString::number(n);
                i += run;
            }
            break;
        case 'q':
            // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
            out += QString::number((d.month() - 1) / 3 + 1);
            i += 1;
            break;
        case 'y':
            // Three letters are not a code of their own: "yyy" is a two-digit year followed by a
            // single "y", the day of the year.
            if (run >= 4) {
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
                i += 4;
            } else if (run >= 2) {
                out += twoDigits(d.year() % 100);
                i += 2;
            } else {
                out += QString::number(d.dayOfYear());
                i += 1;
            }
            break;
        case 'h': {
            int h = t.hour();
            if (twelveHour) {
                // On the twelve-hour clock both midnight and noon show 12, and 13 shows 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run >= 2 ? twoDigits(h) : QString::number(h);
            i += qMin(run, 2);
            hour = true;
            break;
        }
        // Unlike "m", this means minutes wherever it stands, so the built-in time formats use it.
        case 'n':
            out += run >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            i += qMin(run, 2);
            break;
        case 's':
            out += run >= 2 ? twoDigits(t.second()) : QString::number(t.second());
            i += qMin(run, 2);
            break;
        case 't':
            // Just a run of five is a code; shorter runs are copied as they were written.
            if (run >= 5) {
                out += t.toString(QStringLiteral("HH:mm:ss"));
                i += 5;
            } else {
                out += format.mid(i, run);
                i += run;
            }
            break;
        case 'a': {
            const bool pm = t.hour() >= 12;
            const bool upper = c.isUpper();
            // The first letter's case decides the case of the result for "am/pm" and "a/p", while
            // "ampm" gives capitals regardless. An "a" that starts none of these is copied.
            if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                const QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += upper ? s : s.toLower();
                i += 5;
            } else if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                const QString s = pm ? QStringLiteral("P") : QStringLiteral("A");
                out += upper ? s : s.toLower();
                i += 3;
            } else if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                i += 4;
            } else {
                out += c;
                i += 1;
            }
            break;
        }
        default:
            // Separators and other signs stand for themselves and leave "m"
            // after "hh:" meaning minutes.
            out += c;
            i += 1;
            continue;
        }
        // Reached after a letter code, not after literals or separators, which continue above. An
        // hour sets the flag and another code clears it, so in "hh:nn mm" the last part is the
        // month.
        afterHour = hour;
    }
    return out;
}

// --- Numbers ---------------------------------------------------------------

// A non-negative number as decimal digits: value = 0.digits × 10^point.
struct Decimal
{
    // 12.5 is "125" with point 2, and 0.05 is "5" with point -1. roundDigits and toDecimal strip
    // trailing zeros so that an empty array remains the one test for zero.
    QByteArray digits; // no leading or trailing zeros; empty for zero
    int point = 0;
};

// Fifteen significant digits, as the runtime prints a double, so that
// 2.675 is read as 2.675 and not as 2.67499999999999982236431605997495353221.
Decimal toDecimal(double v)
{
    Decimal d;
    // What is not a positive finite number gives the empty form, the same as zero. Callers pass
    // the magnitude and deal with the sign themselves.
    if (!(v > 0) || !std::isfinite(v))
        return d;
    // Fourteen decimals after the leading digit make fifteen digits. 2.675 becomes
    // "2.67500000000000e+00": the digits without the point, stripped of zeros, are "2675", and
    // exponent 0 plus 1 gives point 1.
    const QByteArray e = QByteArray::number(v, 'e', 14);
    const qsizetype ePos = e.indexOf('e');
    d.digits = e.left(1) + e.mid(2, ePos - 2);
    d.point = e.mid(ePos + 1).toInt() + 1;
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundDigits(Decimal &d, int keep)
{
    // There is nothing beyond the kept digits to round.
    if (keep >= d.digits.size())
        return;
    // The first digit lies more than one place below the last one shown, so the value is less than
    // a tenth of that place and rounds to zero: 0.0004 at two decimals has point -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // keep may be 0, when the first digit alone decides. 0.006 at two decimals is "6" with point
    // -2: it rounds up, the '1' is prepended, and point -1 makes it 0.01.
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        // The carry runs left through nines. 9.996 kept to three digits turns "999" into "000",
        // gets a leading '1' and point 2, and so reads 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            d.digits.prepend('1');
            ++d.point;
        } else {
            ++d.digits[i];
        }
    }
    // Restores the rule that digits has no trailing zeros, which both the cut and the carry can
    // break.
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
}

// A value below 1 gives an empty text, not "0": whether a zero shows before the point is up to the
// format's '0' places. Stripped zeros are put back, so "12" with point 4 gives "1200".
QString wholeDigits(const Decimal &d)
{
    if (d.digits.isEmpty() || d.point <= 0)
        return QString();
    QString s = QString::fromLatin1(d.digits.left(d.point));
    while (s.size() < d.point)
        s += QLatin1Char('0');
    return s;
}

// Expects a value already rounded to count decimals, since further digits are simply left out.
// Places outside the stored digits are zeros: 0.05 is "5" with point -1, so two decimals give
// index -1 as '0' and index 0 as '5'.
QString fractionDigits(const Decimal &d, int count)
{
    QString s;
    for (int i = 0; i < count; ++i) {
        const int idx = d.point + i;
        s +=
            idx >= 0 && idx < d.digits.size() ? QChar::fromLatin1(d.digits[idx]) : QLatin1Char('0');
    }
    return s;
}

// A comma goes in where the digits still to come are a multiple of three: in 1234567 before the 2,
// with six left, and before the 5, with three left.
QString grouped(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// text is filled just for Literal, with the characters to copy, and for Exponent, with the letter
// and its sign as in "E+".
struct NumToken
{
    enum Kind { Literal, Zero, Hash, Point, Comma, Percent, Exponent } kind;
    QString text;
};

// Splits a section into placeholders and literal text. Marks that do not fit their position, such
// as a second point or a comma after the exponent, are kept as literals rather than refused.
QList<NumToken> parseNumberSection(const QString &s)
{
    QList<NumToken> tokens;
    bool point = false;
    bool exponent = false;
    qsizetype i = 0;
    while (i < s.size()) {
        QString literal;
        if (readLiteral(s, i, &literal)) {
            tokens.append(NumToken{NumToken::Literal, literal});
            continue;
        }
        const QChar c = s[i];
        if (c == QLatin1Char('0')) {
            tokens.append(NumToken{NumToken::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.append(NumToken{NumToken::Hash, {}});
        } else if (c == QLatin1Char('.') && !point && !exponent) {
            point = true;
            tokens.append(NumToken{NumToken::Point, {}});
        } else if (c == QLatin1Char(',') && !exponent) {
            tokens.append(NumToken{NumToken::Comma, {}});
        } else if (c == QLatin1Char('%')) {
            // Percent signs are counted later wherever they stand, so one before the digits scales
            // the value as well.
            tokens.append(NumToken{NumToken::Percent, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !exponent && i + 1 < s.size()
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            exponent = true;
            // An 'E' counts as an exponent just with a sign after it, and two characters are used
            // up: one here and one by the increment at the end of the loop.
            tokens.append(NumToken{NumToken::Exponent, s.mid(i, 2)});
            ++i;
        } else {
            tokens.append(NumToken{NumToken::Literal, QString(c)});
        }
        ++i;
    }
    return tokens;
}

bool isDigitToken(const NumToken &t)
{
    return t.kind == NumToken::Zero || t.kind == NumToken::Hash;
}

// Renders one section in three passes: sort the places into whole, fraction and exponent, scale
// and round the value for them, then write the tokens in order. value must not be negative;
// negative just asks for a leading minus.
QString renderNumber(const QString &section, double value, bool negative)
{
    const QList<NumToken> tokens = parseNumberSection(section);
    qsizetype pointAt = -1, expAt = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == NumToken::Point && pointAt < 0)
            pointAt = i;
        if (tokens[i].kind == NumToken::Exponent && expAt < 0)
            expAt = i;
    }
    // Without a point the whole part reaches to the exponent, and without an exponent to the end
    // of the section.
    const qsizetype wholeEnd = pointAt >= 0 ? pointAt : expAt >= 0 ? expAt : tokens.size();
    const qsizetype fractionEnd = expAt >= 0 ? expAt : tokens.size();
    // These hold token positions, not digits, so that the output loop can find which place a token
    // is.
    QList<qsizetype> whole, fraction, exponent;
    int percents = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == NumToken::Percent)
            ++percents;
        if (!isDigitToken(tokens[i]))
            continue;
        if (i < wholeEnd)
            whole.append(i);
        else if (i < fractionEnd)
            fraction.append(i);
        else
            exponent.append(i);
    }

    // A comma between whole places asks for grouping. contiguous tells whether just digits and
    // commas stand between the first and last whole place, as in "#,##0" but not in "00-00".
    bool grouping = false;
    bool contiguous = true;
    int thousands = 0;
    if (!whole.isEmpty()) {
        for (qsizetype i = whole.first(); i < whole.last(); ++i) {
            if (tokens[i].kind == NumToken::Comma)
                grouping = true;
            else if (!isDigitToken(tokens[i]))
                contiguous = false;
        }
        // Commas straight after the last digit divide by a thousand each.
        for (qsizetype i = whole.last() + 1; i < wholeEnd && tokens[i].kind == NumToken::Comma; ++i)
            ++thousands;
    }
    // Scaling comes before rounding, so the decimals shown are those of the scaled value: 0.125
    // with "0%" is 12.5 and shows 13%, and 1234567 with "#,##0," is 1234.567 and shows 1,235.
    value *= std::pow(100.0, percents);
    value /= std::pow(1000.0, thousands);

    const int fractionCount = int(fraction.size());
    Decimal d = toDecimal(value);
    int exp10 = 0;
    if (expAt >= 0) {
        const int mantissaWhole = qMax(1, int(whole.size()));
        if (!d.digits.isEmpty()) {
            // Rounding goes first because a carry can move the point. 9.999 with "0.00E+00" rounds
            // to "1" with point 2, so the exponent is 1 and the text 1.00E+01; taken before
            // rounding it would be 0.
            roundDigits(d, mantissaWhole + fractionCount);
            exp10 = d.point - mantissaWhole;
            d.point = mantissaWhole;
        }
    } else {
        // Keeps the digits before the point plus one for each fraction place. For a value below
        // 0.1 point is negative, so the count can be zero or less, which roundDigits handles.
        roundDigits(d, d.point + fractionCount);
    }
    // Tested after rounding, so that -0.001 with "0.00" shows 0.00 without a minus.
    const bool zero = d.digits.isEmpty();
    const QString wholeText = wholeDigits(d);
    const QString fractionText = fractionDigits(d, fractionCount);

    // Zeros before the first '0' placeholder are dropped, from there kept.
    qsizetype firstZero = -1;
    for (qsizetype j = 0; j < whole.size(); ++j) {
        if (tokens[whole[j]].kind == NumToken::Zero) {
            firstZero = j;
            break;
        }
    }
    QString padded = wholeText;
    // From the first '0' on, '#' places are filled too: "#,##0" asks for at least one digit, and
    // "0#" shows 5 as 05.
    const qsizetype minimum = firstZero >= 0 ? whole.size() - firstZero : 0;
    while (padded.size() < minimum)
        padded.prepend(QLatin1Char('0'));

    // Trailing zeros in '#' places after the point are dropped.
    qsizetype lastFraction = -1;
    // Finds the last place to write: a '0' place, or one whose digit is not zero. With "0.0##",
    // 1.5 has the fraction "500" and stops after the 5.
    for (qsizetype k = 0; k < fraction.size(); ++k) {
        if (fractionText[k] != QLatin1Char('0') || tokens[fraction[k]].kind == NumToken::Zero)
            lastFraction = k;
    }

    QString exponentText;
    if (expAt >= 0) {
        exponentText = QString::number(std::abs(exp10));
        qsizetype minDigits = 0;
        // The '0' places after the exponent set just a minimum width; a longer exponent is written
        // in full.
        for (qsizetype i : exponent) {
            if (tokens[i].kind == NumToken::Zero)
                ++minDigits;
        }
        while (exponentText.size() < minDigits)
            exponentText.prepend(QLatin1Char('0'));
    }

    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const NumToken &t = tokens[i];
        switch (t.kind) {
        case NumToken::Literal:
            out += t.text;
            break;
        case NumToken::Percent:
            out += QLatin1Char('%');
            break;
        case NumToken::Comma:
            break;
        case NumToken::Point:
            // A section such as ".00" has no place to write the whole digits, so they go before
            // the point: 12.5 shows as 12.50. The point itself is written even when no decimals
            // follow, so 3 with "#.##" shows "3.".
            if (whole.isEmpty())
                out += wholeText;
            out += QLatin1Char('.');
            break;
        case NumToken::Exponent:
            out += t.text[0];
            // A negative exponent shows its minus with either form; the sign in the format decides
            // just whether a positive one shows a plus.
            if (exp10 < 0)
                out += QLatin1Char('-');
            else if (t.text[1] == QLatin1Char('+'))
                out += QLatin1Char('+');
            // With no places after the 'E' the exponent digits follow at once; otherwise the first
            // exponent place writes them.
            if (exponent.isEmpty())
                out += exponentText;
            break;
        case NumToken::Zero:
        case NumToken::Hash:
            if (i < wholeEnd) {
                const qsizetype j = whole.indexOf(i);
                // With nothing but commas between the places, the first one writes the whole
                // number at once and the others nothing. With literals in between, the digits are
                // dealt out place by place and grouping is not applied: 12345 with "00-00" shows
                // 123-45.
                if (contiguous) {
                    if (j == 0)
                        out += grouping ? grouped(padded) : padded;
                    break;
                }
                // Digits fill the places from the right; the leftmost place
                // takes any that are left over.
                const qsizetype at = padded.size() - (whole.size() - j);
                if (j == 0)
                    out += padded.left(at + 1);
                else if (at >= 0)
                    out += padded[at];
            } else if (i < fractionEnd) {
                const qsizetype k = fraction.indexOf(i);
                // Places after lastFraction are '#' places holding zeros and stay empty.
                if (k <= lastFraction)
                    out += fractionText[k];
            } else if (i == exponent.first()) {
                out += exponentText;
            }
            break;
        }
    }
    // The minus goes before everything, literals included: -5 with "$0" shows -$5.
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatNumber(const QString &format, double value)
{
    const QStringList sections = splitSections(format);
    // The second section gets the magnitude without a minus, since it shows the sign in its own
    // way: -5 with "0;(0)" gives (5). An empty section falls back to the first, where the minus is
    // added.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return renderNumber(sections[1], -value, false);
    // The section is chosen by the value before rounding, so 0.001 is still formatted by the first
    // section and not by the one for zero.
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return renderNumber(sections[2], 0, false);
    return renderNumber(sections[0], std::fabs(value), value < 0);
}

// --- Text ------------------------------------------------------------------

QString renderText(const QString &format, const QString &text)
{
    const QStringList sections = splitSections(format);
    // The second section, where there is one, is for empty text.
    const QString section = text.isEmpty() && sections.size() >= 2 ? sections[1] : sections[0];
    const QString bare = bareCharacters(section);
    // '!' fills the places from the left; without it they are filled from the right. It counts
    // wherever it stands in the section, as do '<' and '>'.
    const bool leftToRight = bare.contains(QLatin1Char('!'));
    QString value = text;
    if (bare.contains(QLatin1Char('>')))
        value = value.toUpper();
    else if (bare.contains(QLatin1Char('<')))
        value = value.toLower();

    // Each place: a character of the text, or when short, a space for '@'
    // and nothing for '&'.
    struct Chunk
    {
        // True for '@' and '&', false for literal text.
        bool place;
        // Of use just for a place: tells '@', which pads with a space, from '&', which leaves
        // nothing.
        bool at;
        QString literal;
    };
    QList<Chunk> chunks;
    qsizetype placeCount = 0;
    qsizetype i = 0;
    while (i < section.size()) {
        QString literal;
        if (readLiteral(section, i, &literal)) {
            chunks.append(Chunk{false, false, literal});
            continue;
        }
        const QChar c = section[i++];
        if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            chunks.append(Chunk{true, c == QLatin1Char('@'), {}});
            ++placeCount;
        } else if (c != QLatin1Char('!') && c != QLatin1Char('<') && c != QLatin1Char('>')) {
            chunks.append(Chunk{false, false, QString(c)});
        }
    }
    // Without places there is nowhere to put the characters, so the whole text comes first and the
    // literals after it.
    if (placeCount == 0) {
        for (const Chunk &p : chunks)
            value += p.literal;
        return value;
    }

    // At most one of the two is above zero. Surplus characters are not cut off but written at the
    // first or last place, depending on the direction.
    const qsizetype extra = qMax<qsizetype>(0, value.size() - placeCount);
    const qsizetype missing = qMax<qsizetype>(0, placeCount - value.size());
    QString out;
    qsizetype place = 0;
    qsizetype next = 0;
    for (const Chunk &p : chunks) {
        if (!p.place) {
            out += p.literal;
            continue;
        }
        const bool first = place == 0;
        const bool last = place == placeCount - 1;
        ++place;
        // From the left, padding and surplus both end up at the right: "!@@@" shows "ab" as "ab"
        // and a space, and "!@-@" shows "abc" as "a-bc".
        if (leftToRight) {
            if (next < value.size())
                out += value[next++];
            else if (p.at)
                out += QLatin1Char(' ');
            if (last && extra > 0)
                out += value.mid(next);
        } else {
            // From the right, the surplus goes out with the first place: "@-@" shows "abc" as
            // "ab-c".
            if (first && extra > 0) {
                out += value.left(extra);
                next = extra;
            }
            // place has already been counted up, so the first missing places are the empty ones:
            // "@@@" with "ab" writes one space and then both letters. The places left match the
            // characters left, which keeps next within the text.
            if (place <= missing) {
                if (p.at)
                    out += QLatin1Char(' ');
            } else {
                out += value[next++];
            }
        }
    }
    return out;
}

// --- Dispatch --------------------------------------------------------------

bool numberOfValue(const QVariant &value, double *result)
{
    // True counts as -1 and a date as its serial number. Callers may use the result just when this
    // returns true, because a date that fails has already written to it.
    switch (kindOf(value)) {
    case Kind::Boolean:
        *result = value.toBool() ? -1.0 : 0.0;
        return true;
    case Kind::Number:
        *result = value.toDouble();
        return true;
    case Kind::Date: {
        const DateValue v = dateValueOf(value);
        *result = serialOf(v);
        return v.date.isValid();
    }
    case Kind::Text:
        return parseNumberText(textOf(value), result) == NumberText::Ok;
    default:
        return false;
    }
}

enum class FormatKind { Number, Date, Text };

// The tests go from strongest to weakest: a digit place makes it a number format even beside date
// letters, then a text mark, then a date letter.
FormatKind classify(const QString &format)
{
    const QString bare = bareCharacters(format);
    if (bare.contains(QLatin1Char('0')) || bare.contains(QLatin1Char('#')))
        return FormatKind::Number;
    for (QChar c : bare) {
        if (QStringLiteral("@&<>!").contains(c))
            return FormatKind::Text;
    }
    for (QChar c : bare) {
        if (QStringLiteral("dmyhnswqctDMYHNSWQCTaA").contains(c))
            return FormatKind::Date;
    }
    // A format without placeholders, such as "kg", goes to the number renderer, which copies it as
    // literals.
    return FormatKind::Number;
}

QString formatYesNo(const QVariant &value, const char *yes, const char *no)
{
    double d = 0;
    // The words are tested before the number, so that the text "True" is answered here without
    // having to read as one.
    if (kindOf(value) == Kind::Text) {
        const QString s = textOf(value).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QLatin1String(yes);
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QLatin1String(no);
    }
    // What is neither one of the two words nor a number comes back as its plain text; the same
    // fallback holds in formatDate and formatAsNumber.
    if (!numberOfValue(value, &d))
        return Format(value);
    return QLatin1String(d != 0 ? yes : no);
}

QString formatDate(const QVariant &value, const QString &format)
{
    DateValue v;
    if (!dateOf(value, &v))
        return Format(value);
    // An empty format stands for the general date, as "general date" passes it.
    return format.isEmpty() ? generalDate(v) : renderDate(format, v);
}

QString formatAsNumber(const QVariant &value, const QString &format)
{
    double d = 0;
    if (!numberOfValue(value, &d))
        return Format(value);
    // An empty format stands for the plain number text, as "general number" passes it.
    return format.isEmpty() ? numberText(d) : formatNumber(format, d);
}

} // namespace

QString Format(const QVariant &value)
{
    // CStr's text, except that Null and values it cannot convert never raise.
    switch (kindOf(value)) {
    case Kind::Null:
        return QString();
    case Kind::Other:
        return value.toString();
    default:
        return CStr(value);
    }
}

QString Format(const QVariant &value, const QString &format)
{
    // Comes before the test for Null, which the one-argument Format turns into an empty text
    // itself.
    if (format.isEmpty())
        return Format(value);
    // Checked before the format is split or searched, so the work below is bounded by
    // MaxFormatLength.
    if (format.size() > MaxFormatLength) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("Format"),
                      QStringLiteral("Invalid procedure call or argument: a format of more than "
                                     "%1 characters")
                          .arg(MaxFormatLength));
    }
    const Kind kind = kindOf(value);
    // An empty value is not treated as zero here. With 0;;;"none" it shows none, and with fewer
    // than four sections it shows nothing.
    if (kind == Kind::Empty || kind == Kind::Null) {
        // Only a number format's fourth section has anything to show.
        const QStringList sections = splitSections(format);
        return sections.size() >= 4 ? renderNumber(sections[3], 0, false) : QString();
    }

    // The names must be tested before classify(), since their letters are codes too: "Fixed" holds
    // a 'd' and would be taken for a date format. They match the whole format, in whatever case.
    const QString name = format.trimmed().toLower();
    if (name == QLatin1String("general number"))
        return formatAsNumber(value, {});
    if (name == QLatin1String("currency")) {
        // Money has one form in the suite: the user's currency symbol and
        // separators, as SQL's Format(x, 'Currency') and the payroll show it.
        double d = 0;
        if (!numberOfValue(value, &d))
            return Format(value);
        return db::JetCurrency::current().format(d);
    }
    if (name == QLatin1String("fixed"))
        return formatAsNumber(value, QStringLiteral("0.00"));
    if (name == QLatin1String("standard"))
        return formatAsNumber(value, QStringLiteral("#,##0.00"));
    if (name == QLatin1String("percent"))
        return formatAsNumber(value, QStringLiteral("0.00%"));
    // Three digits and a signed exponent of at least two: 1234 shows as 1.23E+03.
    if (name == QLatin1String("scientific"))
        return formatAsNumber(value, QStringLiteral("0.00E+00"));
    if (name == QLatin1String("yes/no"))
        return formatYesNo(value, "Yes", "No");
    if (name == QLatin1String("true/false"))
        return formatYesNo(value, "True", "False");
    if (name == QLatin1String("on/off"))
        return formatYesNo(value, "On", "Off");
    if (name == QLatin1String("general date"))
        return formatDate(value, {});
    if (name == QLatin1String("long date"))
        return formatDate(value, QStringLiteral("dd mmmm yyyy"));
    if (name == QLatin1String("medium date"))
        return formatDate(value, QStringLiteral("dd-mmm-yy"));
    if (name == QLatin1String("short date"))
        return formatDate(value, QStringLiteral("dd/mm/yyyy"));
    if (name == QLatin1String("long time"))
        return formatDate(value, QStringLiteral("hh:nn:ss"));
    // The marker puts the hour on the twelve-hour clock: 13:05 shows as 01:05 PM.
    if (name == QLatin1String("medium time"))
        return formatDate(value, QStringLiteral("hh:nn AM/PM"));
    if (name == QLatin1String("short time"))
        return formatDate(value, QStringLiteral("hh:nn"));

    switch (classify(format)) {
    case FormatKind::Text:
        // The value becomes its plain text first, and the places are then filled with those
        // characters, so a number or a date can go through a text format as well.
        return renderText(format, Format(value));
    case FormatKind::Date:
        // Date formats use just their first section; what follows an unquoted ';' is ignored.
        return formatDate(value, splitSections(format).constFirst());
    case FormatKind::Number:
        break;
    }
    return formatAsNumber(value, format);
}

} // namespace qelm::vb
