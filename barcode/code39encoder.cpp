/*
 * Turns a text into Code 39 symbols and, on request, a check character. encode() looks each
 * character up with value(), and symbolFor() fetches the bars by that number through modules() and
 * pattern(), so the position in characterSet() ties the text, the patterns table and the check sum
 * together. Lower-case letters are refused, so callers run prepare() first.
 */
#include "code39encoder.h"

#include "barcodeerrors.h"

#include <platform/core/vberror.h>

namespace qelm {

namespace {

QLatin1String characterSet()
{
    return QLatin1String("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
}

const char *const patterns[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", // 0-4
    "100110000", "001110000", "000100101", "100100100", "001100100", // 5-9
    "100001001", "001001001", "101001000", "000011001", "100011000", // A-E
    "001011000", "000001101", "100001100", "001001100", "000011100", // F-J
    "100000011", "001000011", "101000010", "000010011", "100010010", // K-O
    "001010010", "000000111", "100000110", "001000110", "000010110", // P-T
    "110000001", "011000001", "111000000", "010010001", "110010000", // U-Y
    "011010000", "010000101", "110000100", "011000100", "010101000", // Z - . space $
    "010100010", "010001010", "000101010", "010010100",              // / + % *
};

BarcodeSymbol symbolFor(BarcodeSymbol::Role role, int value, const QString &label)
{
    BarcodeSymbol symbol;
    symbol.role = role;
    symbol.value = value;
    // The added light module is the gap that parts this character from the next. Three of the nine
    // elements are wide, so a symbol takes 6 + 3*2 = 12 modules, and 13 with the gap.
    symbol.modules = Code39Encoder::modules(value) + QLatin1Char('0');
    symbol.label = label;
    return symbol;
}

} // namespace

int Code39Encoder::value(QChar c)
{
    if (c.unicode() > 127)
        return -1;
    return int(characterSet().indexOf(c));
}

QString Code39Encoder::pattern(int value)
{
    if (value < 0 || value > DelimiterValue)
        return QString();
    return QLatin1String(patterns[value]);
}

QString Code39Encoder::modules(int value)
{
    QString widths = pattern(value);
    for (QChar &w : widths)
        w = w == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    return modulesFromWidths(widths);
}

QString Code39Encoder::prepare(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // QString::toUpper() would turn "ß" into "SS", two valid characters the text never held;
        // here it stays as it is and encode() refuses it.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

BarcodeEncoding Code39Encoder::encode(const QString &text, bool withCheckCharacter)
{
    QList<BarcodeSymbol> symbols;
    symbols.append(symbolFor(BarcodeSymbol::Role::Start, DelimiterValue, QString()));
    int total = 0;
    for (QChar c : text) {
        const int v = value(c);
        if (v < 0 || v == DelimiterValue) {
            throw VbError(barcodeerr::InvalidCharacter, QStringLiteral("Code39Encoder::encode"),
                          barcodeerr::invalidCharacterText()
                              + QStringLiteral(": \"%1\" cannot be encoded in Code 39").arg(c));
        }
        total += v;
        symbols.append(symbolFor(BarcodeSymbol::Role::Data, v, QString(c)));
    }
    // The remainder is 0 to 42, so the check character is never the delimiter. "CODE39" sums to 12
    // + 24 + 13 + 14 + 3 + 9 = 75, and 75 % 43 = 32 is "W".
    if (withCheckCharacter)
        symbols.append(symbolFor(BarcodeSymbol::Role::Check, total % 43, QString()));
    symbols.append(symbolFor(BarcodeSymbol::Role::Stop, DelimiterValue, QString()));
    return BarcodeEncoding(BarcodeSymbology::Code39, text, symbols);
}

} // namespace qelm
