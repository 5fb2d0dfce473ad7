#pragma once

#include "barcodeencoding.h"

namespace qelm {

// Code 128 in code sets B and C. A run of digits that ends the text and is
// longer than three goes to set C (its first digit in set B when the run is
// odd); everything else is set B. The check symbol is the standard modulo-103
// weighted sum, the stop pattern "1100011101011".
class Code128Encoder
{
public:
    static constexpr int StartB = 104;
    static constexpr int StartC = 105;
    static constexpr int CodeC = 99;
    static constexpr int Stop = 106;

    // Set B value of a character: space 0 .. "~" 94; -1 outside.
    static int setBValue(QChar c);
    // Eleven modules for 0..105, thirteen for the stop (106).
    static QString pattern(int value);

    // Raises InvalidCharacter naming the first character outside set B.
    static BarcodeEncoding encode(const QString &text);
};

} // namespace qelm
