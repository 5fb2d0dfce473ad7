#pragma once

#include "barcodeencoding.h"

namespace qelm {

// EAN-13 and EAN-8: the data digits in the standard's L, G and R sets between
// the guards "101", "01010", "101", with the weighted modulo-10 check digit.
class EanEncoder
{
public:
    static QString leftOddPattern(int digit);  // set L (odd parity)
    static QString leftEvenPattern(int digit); // set G (even parity)
    static QString rightPattern(int digit);    // set R
    // Six letters, "O" odd and "E" even, for digits 2 to 7 of an EAN-13.
    static QString parityPattern(int firstDigit);

    // Check digit of 12 (EAN-13) or 7 (EAN-8) data digits: weight 3 on the
    // rightmost data digit, then 1 and 3 alternately.
    static int checkDigit(const QString &digits);

    // Takes the 12 (7) data digits alone or followed by their check digit.
    // Raises WrongLength ("Barcode text should be a 12 Digit Number"),
    // InvalidCharacter for a non-digit, WrongCheckDigit for a given check
    // digit that is not the computed one.
    static BarcodeEncoding encodeEan13(const QString &text);
    static BarcodeEncoding encodeEan8(const QString &text);

private:
    static QString validated(const QString &text, int dataDigits, const QString &source);
};

} // namespace qelm
