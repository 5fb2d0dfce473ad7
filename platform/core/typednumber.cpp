/*
 * Turns what a person types into a number box into a value the box may hold, or into a message
 * saying why not, and writes numbers back in the same locale. Typed text goes through read(),
 * which alone decides; refusal() and value() call it and add the wording or the column's type.
 * Stored values take a separate way through storedNumber(), which follows the program's own number
 * form and not the locale. The static shown() functions serve both the messages and the boxes.
 */
#include "typednumber.h"

#include "showntext.h"
#include "vberror.h"
#include "vbrtprivate.h"

#include <QRegularExpression>

#include <cmath>

namespace qelm {

TypedNumber::TypedNumber(QString box, QString what, double minimum, double maximum, int places,
                         double example)
    : m_box(std::move(box)), m_what(std::move(what)), m_minimum(minimum), m_maximum(maximum),
      m_places(places), m_example(example)
{
}

QString TypedNumber::takes(const QLocale &locale) const
{
    QString text = QStringLiteral("%1 from %2 to %3")
                       .arg(m_what, shown(m_minimum, locale), shown(m_maximum, locale));
    if (m_places == 1)
        text += QStringLiteral(" with at most 1 decimal place");
    else if (m_places > 1)
        text += QStringLiteral(" with at most %1 decimal places").arg(m_places);
    return text;
}

std::optional<double> TypedNumber::read(const QString &typed, const QLocale &locale) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The locale's reader takes an exponent; a box never does, nor a unit.
    for (const QChar ch : text) {
        if (ch.isLetter())
            return std::nullopt;
    }
    bool ok = false;
    // The locale's reader also checks the group separators, so one out of its place fails here and
    // does not shift the value.
    const double number = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // The decimals as typed: "20.800" has three, whatever its value.
    const QString point = locale.decimalPoint();
    const qsizetype at = text.indexOf(point);
    int decimals = 0;
    if (at >= 0) {
        for (qsizetype i = at + point.size(); i < text.size(); ++i)
            decimals += text.at(i).isDigit() ? 1 : 0;
    }
    // The decimals are counted from the text because the double has lost trailing zeros. With two
    // places, "20.800" read where the point is the decimal has three digits and is refused, though
    // its value is 20.8.
    if (decimals > m_places || number < m_minimum || number > m_maximum)
        return std::nullopt;
    // A typed "-0" gives a negative zero, which compares equal to 0 and becomes a plain 0 here.
    return number == 0 ? 0.0 : number;
}

QString TypedNumber::refusal(const QString &typed, const QLocale &locale) const
{
    if (read(typed, locale))
        return QString();
    const QString example =
        m_places > 0 ? QStringLiteral(" (such as %1)").arg(shown(m_example, locale)) : QString();
    // All four texts go in with one arg() call, so a "%1" that the person typed is not filled in
    // by a later one.
    return QStringLiteral("%1 takes %2%3, not '%4'.")
        .arg(m_box, takes(locale), example, shownText(typed.trimmed(), 40));
}

QVariant TypedNumber::value(const QString &typed, const QString &source,
                            const QLocale &locale) const
{
    const std::optional<double> number = read(typed, locale);
    if (!number)
        throw VbError(vberr::TypeMismatch, source, refusal(typed, locale));
    // read() let no decimal digit but 0 places through, so the number is whole already and llround
    // only changes its type.
    if (m_places == 0)
        return QVariant(qint64(std::llround(*number)));
    return *number;
}

QString TypedNumber::shown(double number, const QLocale &locale)
{
    // Works on a copy, so the caller's locale keeps its own group separator option.
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(number == 0 ? 0.0 : number, 'f', QLocale::FloatingPointShortest);
}

QString TypedNumber::shown(const QVariant &stored, const QLocale &locale)
{
    if (!stored.isValid() || stored.isNull())
        return QString();
    // A stored text such as "11.5000" is shown as 11.5, and a stored True as -1.
    if (const std::optional<double> number = storedNumber(stored))
        return shown(*number, locale);
    return stored.toString();
}

std::optional<double> TypedNumber::storedNumber(const QVariant &value)
{
    switch (vb::detail::kindOf(value)) {
    case vb::detail::Kind::Boolean:
        return value.toBool() ? -1.0 : 0.0;
    case vb::detail::Kind::Number:
        return value.toDouble();
    case vb::detail::Kind::Text: {
        // The pattern is stricter than the C locale's reader, which would also take an exponent or
        // group commas. "5." and ".5" pass; "1e3" and "1,234" do not.
        static const QRegularExpression plain(
            QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
        const QString text = value.toString();
        if (!plain.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

} // namespace qelm
