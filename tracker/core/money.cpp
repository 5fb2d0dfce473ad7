/*
 * Does sums of money in whole ten-thousandths, so that amounts add up without the drift of binary
 * fractions. Stored values come in through fromVariant, and decimal text with a point through
 * fromDecimalText, which raises an error on bad text or overflow. CurrencyText stands between this
 * and the user: it rounds to pence and formats in the current currency style, and its parse turns
 * typed text back into the plain form that fromDecimalText reads, answering false instead of
 * raising.
 */
#include "money.h"

#include "platform/core/jetcurrency.h"
#include "platform/core/vberror.h"

#include <QLocale>

#include <cstdlib>

namespace qelm {

namespace {

// Units in one whole of the currency: 12.34 is held as 123400, and a penny is 100 units.
constexpr qint64 Scale = 10000;

[[noreturn]] void overflow()
{
    throw VbError(vberr::Overflow, QStringLiteral("Money"), QStringLiteral("Overflow"));
}

qint64 mul(qint64 a, qint64 b)
{
    qint64 r = 0;
    // Signed overflow is undefined in C++, so the product is checked and an amount too large
    // raises Overflow instead of turning into a wrong figure.
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

// n / d rounded to a whole number, halves to the even neighbour.
qint64 divideHalfEven(qint64 n, qint64 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    qint64 q = n / d;
    qint64 r = n % d;
    // C++ division cuts towards zero, so a negative remainder is moved to the floor: -7 / 2 gives
    // -3 and -1, which become -4 and 1. The test for halves below then works the same for both
    // signs.
    if (r < 0) {
        r += d;
        --q;
    }
    // q is the floor; compare twice the remainder with the divisor.
    const qint64 twice = r * 2;
    // Exactly half goes up only from an odd floor: 5 / 2 stays at 2, while 7 / 2 goes from 3 to 4.
    if (twice > d || (twice == d && (q % 2 != 0)))
        ++q;
    return q;
}

} // namespace

Money Money::fromDecimalText(const QString &raw)
{
    const QString text = raw.trimmed();
    const auto bad = [&raw]() -> Money {
        throw VbError(vberr::TypeMismatch, QStringLiteral("Money"),
                      QStringLiteral("Type mismatch: \"%1\" is no amount").arg(raw));
    };
    if (text.isEmpty())
        return bad();
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    // At least one digit must appear on either side of the point, so ".5" and "5." are read but
    // "." and "-" are refused.
    bool digits = false;
    bool dot = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !dot) {
            dot = true;
            continue;
        }
        if (!c.isDigit())
            return bad();
        digits = true;
        const int v = c.digitValue();
        if (!dot) {
            whole = mul(whole, 10);
            if (__builtin_add_overflow(whole, v, &whole))
                overflow();
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + v;
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            // A fifth place rounds the fourth, halves to even.
            if (v > 5 || (v == 5 && fraction % 2 != 0))
                ++fraction;
            ++fractionDigits;
        }
    }
    if (!digits)
        return bad();
    // Pads the fraction to four places: "1.5" has 5 after one digit and becomes 5000. The limit of
    // 4 is for a count of 5, left by a rounded fifth place.
    for (int k = std::min(fractionDigits, 4); k < 4; ++k)
        fraction *= 10;
    qint64 units = mul(whole, Scale);
    // Rounding can take the fraction to 10000, and adding it carries into the whole part:
    // "0.99995" becomes 10000 units, which is 1.0000.
    if (__builtin_add_overflow(units, fraction, &units))
        overflow();
    return fromUnits(negative ? -units : units);
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        return fromUnits(mul(value.toLongLong(), Scale));
    case QMetaType::Double:
    case QMetaType::Float:
        // A stored currency value keeps four places; its shortest text is exact.
        return fromDecimalText(QString::number(value.toDouble(), 'f', 4));
    default:
        return fromDecimalText(value.toString());
    }
}

Money Money::ratio(qint64 numeratorUnits, qint64 denominator)
{
    if (denominator == 0)
        throw VbError(vberr::DivisionByZero, QStringLiteral("Money"),
                      QStringLiteral("Division by zero"));
    // To pence first, then back to units.
    const qint64 pence = divideHalfEven(numeratorUnits, mul(denominator, 100));
    return fromUnits(mul(pence, 100));
}

Money Money::roundedToPence() const
{
    // Halves go to the even penny: 12.345 is 123450 units and becomes 12.34, while 12.355 becomes
    // 12.36.
    return fromUnits(divideHalfEven(m_units, 100) * 100);
}

QString Money::toDecimalText() const
{
    // The sign is written separately because -0.5 has a whole part of 0, which would lose the
    // minus. The fraction is padded to four digits, so 500 units read "0.0500".
    const qint64 a = std::llabs(m_units);
    return QStringLiteral("%1%2.%3")
        .arg(m_units < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

QString CurrencyText::format(Money value)
{
    return fromPence(value, db::JetCurrency::current());
}

QString CurrencyText::formatPlain(Money value)
{
    // Works on a copy, so the symbol is dropped for this text only.
    db::JetCurrency plain = db::JetCurrency::current();
    plain.symbol.clear();
    return fromPence(value, plain);
}

QString CurrencyText::fromPence(Money value, const db::JetCurrency &currency)
{
    // Pence first, halves to even, so the text is the amount the sums use;
    // a whole number of pence is exact in a double and formats as it is.
    const qint64 pence = value.roundedToPence().units() / 100;
    return currency.format(double(pence) / 100.0);
}

namespace {

// Digits grouped in threes by the group separator ("20.800" in de_DE), or
// with no separator at all; a separator anywhere else is no amount.
bool readWhole(const QString &text, const QString &group, QString *digits)
{
    digits->clear();
    if (text.isEmpty())
        return false;
    if (group.isEmpty() || !text.contains(group)) {
        for (const QChar c : text)
            if (!c.isDigit())
                return false;
        *digits = text;
        return true;
    }
    const QStringList parts = text.split(group);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // The first group may be short, the others need three digits: with a point as separator
        // "20.800" reads as 20800, while "20.80" and "2080.000" are refused.
        const bool sized = i == 0 ? part.size() >= 1 && part.size() <= 3 : part.size() == 3;
        if (!sized)
            return false;
        for (const QChar c : part)
            if (!c.isDigit())
                return false;
        *digits += part;
    }
    return true;
}

} // namespace

bool CurrencyText::parse(const QString &raw, Money *value)
{
    const db::JetCurrency c = db::JetCurrency::current();
    QString text = raw.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    if (text.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        text.remove(0, 1);
    }
    if (!c.symbol.isEmpty()) {
        if (text.startsWith(c.symbol))
            text.remove(0, c.symbol.size());
        else if (text.endsWith(c.symbol))
            text.chop(c.symbol.size());
        text = text.trimmed();
    }
    // Finds a minus behind the symbol, as in "£-5", which the check before the symbol was removed
    // could not see. If the amount is already negative the minus stays in the text and readWhole
    // refuses it.
    if (text.startsWith(QLatin1Char('-')) && !negative) {
        negative = true;
        text.remove(0, 1);
    }
    // The whole part, then at most four decimals after the locale's point.
    const qsizetype point = c.decimal.isEmpty() ? -1 : text.indexOf(c.decimal);
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + c.decimal.size());
    QString digits;
    // Where both separators are the same character it counts as the decimal point only, and the
    // whole part must be plain digits.
    if (!readWhole(whole, c.group == c.decimal ? QString() : c.group, &digits))
        return false;
    if (point >= 0) {
        // A point with nothing after it is refused, and so is a fifth decimal, which
        // fromDecimalText would round without the user noticing.
        if (fraction.isEmpty() || fraction.size() > 4)
            return false;
        for (const QChar ch : fraction)
            if (!ch.isDigit())
                return false;
    }
    try {
        // The parts are joined with a point whatever the locale, the only decimal sign
        // fromDecimalText knows.
        const Money m = Money::fromDecimalText(
            point < 0 ? digits : digits + QLatin1Char('.') + fraction);
        if (value)
            *value = negative ? Money() - m : m;
        return true;
    } catch (const VbError &) {
        // Too large an amount ends here as well; the caller's value is then left as it was.
        return false;
    }
}

} // namespace qelm
