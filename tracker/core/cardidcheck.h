#pragma once

#include "cardidentifiers.h"

#include <QString>

// The card identifier check for the network time recorders, which read
// digits only (module modGeneral). The letter map itself is the staff
// library's (LettersToDigits, cardIdentifierInDigits).
namespace qelm::modGeneral {

// Finds staff whose card identifier is not empty and not a number, asks
// whether to correct them, and on Yes rewrites each one in digits and
// names every staff member changed. Failures reach the caller; rows saved
// before stay corrected.
void CheckCardIDs();

} // namespace qelm::modGeneral
