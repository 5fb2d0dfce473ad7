#pragma once

#include <QString>

namespace qelm::barcodeerr {

// Component-defined errors start at the platform's object error base.
constexpr int ObjectError = -2147221504;
// A character the symbology has no symbol for (&H80040201).
constexpr int InvalidCharacter = ObjectError + 513;
// A text of a length the symbology cannot take.
constexpr int WrongLength = ObjectError + 514;
// A check digit given with the text that does not match the computed one.
constexpr int WrongCheckDigit = ObjectError + 515;

// Whether an error is a symbology refusing a text: a character, a length or
// a check digit it does not take.
constexpr bool isRefusal(int number)
{
    return number == InvalidCharacter || number == WrongLength || number == WrongCheckDigit;
}

inline QString invalidCharacterText()
{
    return QStringLiteral("An Invalid Character Found in Barcode Text");
}

} // namespace qelm::barcodeerr
