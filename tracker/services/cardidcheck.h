#pragma once

#include <QString>

// The card identifier check for the network time recorders, which read
// digits only (module modGeneral).
namespace qelm::modGeneral {

// Joins each character's code in "abcdefhijklmnopqrstuvwxyz" (any case; no
// g), a = 0 .. z = 24, and -1 for any other character, and reads the joined
// text as a number: "ab" gives 1, "z" 24, "g" -1; empty text gives 0. A -1
// among other characters makes the text unreadable: type mismatch (13).
qint32 LettersToDigits(const QString &Text);

// The identifier in digits: each letter of the map becomes the first digit
// of its code (a..k 0..9, l..u 1, v..z 2), every occurrence at once; any
// other character (g, blanks, hyphens) is removed, and an identifier left
// with no digit becomes "0".
QString cardIdentifierInDigits(const QString &identifier);

// Finds staff whose card identifier is not empty and not a number, asks
// whether to correct them, and on Yes rewrites each one in digits and
// names every staff member changed. Failures reach the caller; rows saved
// before stay corrected.
void CheckCardIDs();

} // namespace qelm::modGeneral
