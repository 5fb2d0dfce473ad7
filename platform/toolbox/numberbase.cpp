/*
 * Converts between signed 64-bit numbers and their text in a base from 2 to 36. Both directions
 * check the base first, then work on an unsigned magnitude and handle the sign apart, so the
 * lowest 64-bit value passes both ways. Nothing is kept between calls, and bad input is raised as
 * a VbError.
 */
#include "numberbase.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <cmath>
#include <limits>

namespace qelm {

namespace {

constexpr char digitChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

QString numberbaseSource(const char *member)
{
    return QStringLiteral("NumberBase::") + QLatin1String(member);
}

void checkBase(int base, const char *member)
{
    if (base < 2 || base > 36)
        throw VbError(
            vberr::InvalidProcedureCall, numberbaseSource(member),
            QStringLiteral("Invalid procedure call: base %1 is not between 2 and 36").arg(base));
}

// Number types are converted directly; other types go through their text, so a Boolean or a null
// value ends as a type mismatch.
qlonglong wholeNumber(const QVariant &value)
{
    const auto mismatch = [&value] {
        return VbError(
            vberr::TypeMismatch, numberbaseSource("ToBase"),
            QStringLiteral("Type mismatch: \"%1\" is not a whole number").arg(value.toString()));
    };
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
            throw VbError(vberr::Overflow, numberbaseSource("ToBase"), QStringLiteral("Overflow"));
        return qlonglong(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d))
            throw mismatch();
        // 9.2e18 lies just below 2^63 (about 9.223e18), which keeps the cast to qlonglong in
        // range.
        if (std::fabs(d) >= 9.2e18)
            throw VbError(vberr::Overflow, numberbaseSource("ToBase"), QStringLiteral("Overflow"));
        return qlonglong(d);
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
        throw mismatch();
    // With stray characters refused here, a failing toLongLong below can only mean a number that
    // is too large.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!digit && !sign)
            throw mismatch();
    }
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        throw VbError(vberr::Overflow, numberbaseSource("ToBase"),
                      QStringLiteral("Overflow: %1 is too large").arg(text));
    return number;
}

} // namespace

NumberBase::NumberBase(QObject *parent) : QObject(parent) {}

QString NumberBase::ToBase(const QVariant &value, int base, int width) const
{
    checkBase(base, "ToBase");
    const qlonglong number = wholeNumber(value);
    // Work on the magnitude as unsigned so the lowest 64-bit value survives.
    qulonglong rest = number < 0 ? qulonglong(0) - qulonglong(number) : qulonglong(number);
    QString digits;
    // The body runs at least once, so 0 gives "0". For 71 in base 36 the first pass yields 35,
    // "Z", and leaves 1, so the digits become "1Z".
    do {
        digits.prepend(QLatin1Char(digitChars[rest % qulonglong(base)]));
        rest /= qulonglong(base);
    } while (rest != 0);
    // The width counts digits without the sign: -35 in base 36 at width 4 gives "-000Z".
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    if (number < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

qlonglong NumberBase::FromBase(const QString &text, int base) const
{
    checkBase(base, "FromBase");
    const QString trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(trimmed).mid(negative ? 1 : 0);
    if (digits.isEmpty())
        throw VbError(vberr::TypeMismatch, numberbaseSource("FromBase"),
                      QStringLiteral("Type mismatch: \"%1\" holds no digits").arg(text));
    // A negative number may reach 2^63, one more than the largest positive one.
    const qulonglong limit = qulonglong(std::numeric_limits<qlonglong>::max()) + (negative ? 1 : 0);
    qulonglong number = 0;
    for (const QChar c : digits) {
        const int u = c.toUpper().unicode();
        // 99 is above the highest base, so a character that is no digit fails the same test as a
        // digit too large for the base.
        int digit = 99;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'Z')
            digit = u - 'A' + 10;
        if (digit >= base)
            throw VbError(vberr::TypeMismatch, numberbaseSource("FromBase"),
                          QStringLiteral("Type mismatch: \"%1\" is not a number in base %2")
                              .arg(text)
                              .arg(base));
        // Tested before multiplying, because the product could wrap. In base 10 a last digit 7
        // still fits after 922337203685477580, while an 8 does not, unless the number is negative.
        if (number > (limit - qulonglong(digit)) / qulonglong(base))
            throw VbError(vberr::Overflow, numberbaseSource("FromBase"),
                          QStringLiteral("Overflow: \"%1\" is too large").arg(text));
        number = number * qulonglong(base) + qulonglong(digit);
    }
    return negative ? qlonglong(qulonglong(0) - number) : qlonglong(number);
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.NumberBase", qelm::NumberBase)
