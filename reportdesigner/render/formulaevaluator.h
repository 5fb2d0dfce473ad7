#pragma once

#include <QString>

namespace qelm {
class Recordset;
}

namespace qelm::quillet {

// The formula language of formula boxes: "{Table.Field}" references take
// the first row's values, and one "/" divides the leading numbers on either
// side of it. A formula without "/" gives the empty text.
class FormulaEvaluator
{
public:
    // Raises 11 for a zero divisor (6 for 0 / 0) and 94 for a referenced
    // field that is Null, with the formula in the description.
    static QString evaluate(const QString &formula, Recordset &records);
};

} // namespace qelm::quillet
