/*
 * Turns a text into the symbols of a Code 128 barcode, with start, check and stop. encode() first
 * looks for characters outside set B, so nothing is built for a text that fails, then feeds
 * Builder from left to right: addB() for single characters, at most one addC() for the closing
 * digits, and finish() last. Builder keeps sum, weight and code set in step with the symbols it
 * appends, so the order of calls is the order of the bars.
 */
#include "code128encoder.h"

#include "barcodeerrors.h"

#include <platform/core/vberror.h>

namespace qelm {

namespace {

// Bar and space widths of the symbols 0..106.
const char *const widths[107] = {
    "212222", "222122", "222221",  "121223", "121322", "131222", "122213", "122312", // 0
    "132212", "221213", "221312",  "231212", "112232", "122132", "122231", "113222", // 8
    "123122", "123221", "223211",  "221132", "221231", "213212", "223112", "312131", // 16
    "311222", "321122", "321221",  "312212", "322112", "322211", "212123", "212321", // 24
    "232121", "111323", "131123",  "131321", "112313", "132113", "132311", "211313", // 32
    "231113", "231311", "112133",  "112331", "132131", "113123", "113321", "133121", // 40
    "313121", "211331", "231131",  "213113", "213311", "213131", "311123", "311321", // 48
    "331121", "312113", "312311",  "332111", "314111", "221411", "431111", "111224", // 56
    "111422", "121124", "121421",  "141122", "141221", "112214", "112412", "122114", // 64
    "122411", "142112", "142211",  "241211", "221114", "413111", "241112", "134111", // 72
    "111242", "121142", "121241",  "114212", "124112", "124211", "411212", "421112", // 80
    "421211", "212141", "214121",  "412121", "111143", "111341", "131141", "114113", // 88
    "114311", "411113", "411311",  "113141", "114131", "311141", "411131", "211412", // 96
    "211214", "211232", "2331112",                                                   // 104
};

// The encoding state of one symbol: the check sum, the weight of the next
// data symbol and the code set in force.
class Builder
{
public:
    enum class Set { None, B, C };

    // A data symbol counts its value times its place, starting at 1; the start symbol counts once.
    // "A" has the value 33, so as first character it takes the sum to 104 + 33 = 137. No switch
    // back from set C is written here, so addB() must not follow addC().
    void addB(QChar c)
    {
        const int v = Code128Encoder::setBValue(c);
        ++m_weight;
        m_sum += v * m_weight;
        if (m_set == Set::None) {
            m_sum += Code128Encoder::StartB;
            push(BarcodeSymbol::Role::Start, Code128Encoder::StartB);
            m_set = Set::B;
        }
        push(BarcodeSymbol::Role::Data, v);
    }

    // Takes an even number of digits and packs two into a symbol. After set B the switch symbol is
    // weighted like data: "AB1234" sums to 104 + 33*1 + 34*2 + 99*3 + 12*4 + 34*5 = 720, and 720 %
    // 103 makes the check symbol 102.
    void addC(const QString &digits)
    {
        if (m_set == Set::B) {
            push(BarcodeSymbol::Role::CodeSwitch, Code128Encoder::CodeC);
            ++m_weight;
            m_sum += Code128Encoder::CodeC * m_weight;
        } else if (m_set == Set::None) {
            m_sum += Code128Encoder::StartC;
            push(BarcodeSymbol::Role::Start, Code128Encoder::StartC);
        }
        m_set = Set::C;
        for (int i = 0; i + 1 < digits.size(); i += 2) {
            const int v = digits.mid(i, 2).toInt();
            push(BarcodeSymbol::Role::Data, v);
            ++m_weight;
            m_sum += v * m_weight;
        }
    }

    QList<BarcodeSymbol> finish()
    {
        if (m_set == Set::None) {
            // An empty text still makes a whole symbol: start, check, stop.
            m_sum += Code128Encoder::StartB;
            push(BarcodeSymbol::Role::Start, Code128Encoder::StartB);
        }
        // An empty text has the sum 104, so its check symbol is 1.
        push(BarcodeSymbol::Role::Check, m_sum % 103);
        push(BarcodeSymbol::Role::Stop, Code128Encoder::Stop);
        return m_symbols;
    }

private:
    void push(BarcodeSymbol::Role role, int value)
    {
        BarcodeSymbol symbol;
        symbol.role = role;
        symbol.value = value;
        symbol.modules = Code128Encoder::pattern(value);
        m_symbols.append(symbol);
    }

    int m_sum = 0;
    int m_weight = 0;
    Set m_set = Set::None;
    QList<BarcodeSymbol> m_symbols;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int Code128Encoder::setBValue(QChar c)
{
    const ushort u = c.unicode();
    return u >= 32 && u <= 126 ? int(u) - 32 : -1;
}

QString Code128Encoder::pattern(int value)
{
    if (value < 0 || value > Stop)
        return QString();
    return modulesFromWidths(QLatin1String(widths[value]));
}

BarcodeEncoding Code128Encoder::encode(const QString &text)
{
    for (QChar c : text) {
        if (setBValue(c) < 0) {
            const QString shown = c.unicode() < 32
                                      ? QStringLiteral("the control character %1").arg(c.unicode())
                                      : QStringLiteral("\"%1\"").arg(c);
            throw VbError(barcodeerr::InvalidCharacter, QStringLiteral("Code128Encoder::encode"),
                          barcodeerr::invalidCharacterText()
                              + QStringLiteral(": %1 cannot be encoded in Code 128").arg(shown));
        }
    }

    Builder builder;
    qsizetype runStart = 0;
    // A non-digit ends the run before it, and both go out in set B. In "12AB3456" the 12 stays in
    // set B and runStart ends at 4, where the closing run begins.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text.at(i)))
            continue;
        for (qsizetype j = runStart; j <= i; ++j)
            builder.addB(text.at(j));
        runStart = i + 1;
    }
    QString run = text.mid(runStart);
    if (run.size() > 3) {
        // Set C needs pairs. "12345" becomes "1" in set B, the switch, then 23 and 45; the odd
        // digit goes first because addC() has to come last.
        if (run.size() % 2 == 1) {
            builder.addB(run.at(0));
            run.remove(0, 1);
        }
        builder.addC(run);
    } else {
        for (QChar c : run)
            builder.addB(c);
    }
    return BarcodeEncoding(BarcodeSymbology::Code128, text, builder.finish());
}

} // namespace qelm
