#pragma once

#include <QString>

// Card identifiers for readers that take digits only (the network time
// recorders): the letter map both the staff browser and the tracker use.
namespace qelm::modGeneral {

// Joins each character's code in "abcdefhijklmnopqrstuvwxyz" (any case; no
// g), a = 0 .. z = 24, and -1 for any other character, and reads the joined
// text as a number: "ab" gives 1, "z" 24, "g" -1; empty text gives 0. A -1
// among other characters makes the text unreadable: type mismatch (13).
qint32 LettersToDigits(const QString &Text);

// The identifier in digits: each letter of the map becomes the first digit
// of its code (a..k 0..9, l..u 1, v..z 2), every occurrence at once; any
// other character (g, blanks, hyphens) is removed, and an identifier left
// with no digit becomes "0". An identifier of digits and the letters A to F
// keeps its length.
QString cardIdentifierInDigits(const QString &identifier);

} // namespace qelm::modGeneral
