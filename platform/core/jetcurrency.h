#pragma once

#include <QString>

namespace qelm::db {

// Format(x, "Currency") in SQL: the user's currency symbol and separators,
// two decimals, a minus in front ("-£1,234.50"). Both backends format with
// the same pieces, so a query shows the same text on either.
struct JetCurrency
{
    QString symbol;
    QString group;
    QString decimal;

    // From the default locale (QLocale()).
    static JetCurrency current();
    QString format(double value) const;
};

} // namespace qelm::db
