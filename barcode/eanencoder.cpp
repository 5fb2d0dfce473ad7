/*
 * Turns the data digits of an EAN-13 or EAN-8 code, with or without their check digit, into an
 * ordered list of guard and digit symbols. Both encoders first pass the text through validated(),
 * which returns the complete digit string or raises an error, so the loops after it can index the
 * string and look up patterns without further checks. Nothing is kept between calls.
 */
#include "eanencoder.h"

#include "barcodeerrors.h"

#include <platform/core/vberror.h>

namespace qelm {

namespace {

// Within a row "1" is a bar module and "0" a space. Each R row is the L row with bars and spaces
// swapped, and each G row is the R row read backwards, so an edit to one table has to be carried
// into the other two.
const char *const lPatterns[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const gPatterns[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                   "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const rPatterns[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                   "1001110", "1010000", "1000100", "1001000", "1110100"};
const char *const parities[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                  "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};

BarcodeSymbol guard(const char *modules)
{
    BarcodeSymbol symbol;
    symbol.role = BarcodeSymbol::Role::Guard;
    symbol.modules = QLatin1String(modules);
    return symbol;
}

BarcodeSymbol digitSymbol(BarcodeSymbol::Role role, int digit, const QString &modules)
{
    BarcodeSymbol symbol;
    symbol.role = role;
    symbol.value = digit;
    symbol.modules = modules;
    symbol.label = QString::number(digit);
    return symbol;
}

// Holds only for an index inside the text and a character from '0' to '9'; validated() establishes
// both before the encoders call it.
int digitAt(const QString &text, qsizetype i)
{
    return text.at(i).unicode() - '0';
}

} // namespace

QString EanEncoder::leftOddPattern(int digit)
{
    return digit >= 0 && digit <= 9 ? QLatin1String(lPatterns[digit]) : QString();
}

QString EanEncoder::leftEvenPattern(int digit)
{
    return digit >= 0 && digit <= 9 ? QLatin1String(gPatterns[digit]) : QString();
}

QString EanEncoder::rightPattern(int digit)
{
    return digit >= 0 && digit <= 9 ? QLatin1String(rPatterns[digit]) : QString();
}

QString EanEncoder::parityPattern(int firstDigit)
{
    return firstDigit >= 0 && firstDigit <= 9 ? QLatin1String(parities[firstDigit]) : QString();
}

int EanEncoder::checkDigit(const QString &digits)
{
    int sum = 0;
    const qsizetype n = digits.size();
    for (qsizetype j = 0; j < n; ++j) {
        // Weights are counted from the right end, so the same loop serves 7 and 12 digits. For
        // 123456789012 the weighted sum is 92, which gives check digit 8.
        const bool weighted = (n - j) % 2 == 1;
        sum += digitAt(digits, j) * (weighted ? 3 : 1);
    }
    // The outer modulo turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

QString EanEncoder::validated(const QString &text, int dataDigits, const QString &source)
{
    // The length is settled first, because left() and at() below rely on it.
    if (text.size() != dataDigits && text.size() != dataDigits + 1) {
        throw VbError(barcodeerr::WrongLength, source,
                      QStringLiteral("Barcode text should be a %1 Digit Number").arg(dataDigits));
    }
    for (QChar c : text) {
        // Compared with the ASCII range, since QChar::isDigit() would also accept other scripts'
        // digits, which digitAt() cannot convert.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw VbError(barcodeerr::InvalidCharacter, source, barcodeerr::invalidCharacterText());
    }
    const int check = checkDigit(text.left(dataDigits));
    if (text.size() == dataDigits)
        return text + QString::number(check);
    if (digitAt(text, dataDigits) != check) {
        throw VbError(barcodeerr::WrongCheckDigit, source,
                      QStringLiteral("The Check Digit of the Barcode Text is Wrong: %1 is given, "
                                     "%2 is correct")
                          .arg(text.at(dataDigits))
                          .arg(check));
    }
    return text;
}

BarcodeEncoding EanEncoder::encodeEan13(const QString &text)
{
    const QString digits = validated(text, 12, QStringLiteral("EanEncoder::encodeEan13"));
    // The first digit has no symbol of its own; it shows only in the choice of L or G for the next
    // six. First digit 1 gives "OOEOEE", so digits 3, 5 and 6 of that half use set G.
    const QString parity = parityPattern(digitAt(digits, 0));
    QList<BarcodeSymbol> symbols;
    symbols.append(guard("101"));
    for (int j = 1; j <= 6; ++j) {
        const int d = digitAt(digits, j);
        const bool even = parity.at(j - 1) == QLatin1Char('E');
        symbols.append(digitSymbol(BarcodeSymbol::Role::Data, d,
                                   even ? leftEvenPattern(d) : leftOddPattern(d)));
    }
    symbols.append(guard("01010"));
    for (int j = 7; j <= 12; ++j) {
        const int d = digitAt(digits, j);
        const auto role = j == 12 ? BarcodeSymbol::Role::Check : BarcodeSymbol::Role::Data;
        symbols.append(digitSymbol(role, d, rightPattern(d)));
    }
    symbols.append(guard("101"));
    // The list adds up to 3 + 42 + 5 + 42 + 3 = 95 modules.
    return BarcodeEncoding(BarcodeSymbology::EAN13, digits, symbols);
}

BarcodeEncoding EanEncoder::encodeEan8(const QString &text)
{
    const QString digits = validated(text, 7, QStringLiteral("EanEncoder::encodeEan8"));
    QList<BarcodeSymbol> symbols;
    symbols.append(guard("101"));
    // EAN-8 has no parity choice: all four left digits use set L, and the total is 3 + 28 + 5 + 28
    // + 3 = 67 modules.
    for (int j = 0; j <= 3; ++j) {
        const int d = digitAt(digits, j);
        symbols.append(digitSymbol(BarcodeSymbol::Role::Data, d, leftOddPattern(d)));
    }
    symbols.append(guard("01010"));
    for (int j = 4; j <= 7; ++j) {
        const int d = digitAt(digits, j);
        const auto role = j == 7 ? BarcodeSymbol::Role::Check : BarcodeSymbol::Role::Data;
        symbols.append(digitSymbol(role, d, rightPattern(d)));
    }
    symbols.append(guard("101"));
    return BarcodeEncoding(BarcodeSymbology::EAN8, digits, symbols);
}

} // namespace qelm
