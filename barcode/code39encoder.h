#pragma once

#include "barcodeencoding.h"

namespace qelm {

// Code 39: start "*", one symbol per character, stop "*"; an optional
// modulo-43 check character before the stop.
class Code39Encoder
{
public:
    static constexpr int DelimiterValue = 43;

    // "0".."9" 0-9, "A".."Z" 10-35, "-" 36, "." 37, " " 38, "$" 39, "/" 40,
    // "+" 41, "%" 42, "*" 43; -1 for anything else. Exact and case-sensitive.
    static int value(QChar c);
    // Nine digits, bar-space-bar...: "1" a wide element, "0" a narrow one.
    static QString pattern(int value);
    // The pattern as modules (narrow one module, wide two), without the gap.
    static QString modules(int value);

    // The control's preparation: ASCII letters upper-cased, nothing else
    // touched, so a character outside the set stays visible to the check.
    static QString prepare(const QString &text);

    // Encodes a prepared text. Raises InvalidCharacter naming the first
    // character that has no data symbol ("*" included: it would end the
    // symbol early for every reader).
    static BarcodeEncoding encode(const QString &text, bool withCheckCharacter = false);
};

} // namespace qelm
