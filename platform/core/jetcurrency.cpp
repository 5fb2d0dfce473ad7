/*
 * Formats amounts as currency text with the symbol and separators of the default locale.
 */
#include "jetcurrency.h"

#include "vbrt.h"

#include <QLocale>

#include <cmath>

namespace qelm::db {

JetCurrency JetCurrency::current()
{
    const QLocale locale;
    JetCurrency c;
    c.symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    c.group = locale.groupSeparator();
    c.decimal = locale.decimalPoint();
    return c;
}

QString JetCurrency::format(double value) const
{
    // Rounded as Format rounds; a sum that rounds to zero has no minus.
    const QString digits = vb::Format(std::fabs(value), QStringLiteral("#,##0.00"));
    // For -0.004 the digits are "0.00", so no minus is written.
    const bool negative = value < 0 && digits != QLatin1String("0.00");
    QString localized;
    localized.reserve(digits.size());
    // Going character by character keeps swapped separators apart: "1,234.50" becomes "1.234,50",
    // where two replacements in a row would change the same character twice.
    for (QChar ch : digits) {
        if (ch == QLatin1Char(','))
            localized += group;
        else if (ch == QLatin1Char('.'))
            localized += decimal;
        else
            localized += ch;
    }
    return (negative ? QStringLiteral("-") : QString()) + symbol + localized;
}

} // namespace qelm::db
