/*
 * Holds encoded symbols in reading order and derives the module row, the values and the layout
 * measures from them and the symbology.
 */
#include "barcodeencoding.h"

namespace qelm {

BarcodeEncoding::BarcodeEncoding(BarcodeSymbology symbology, QString text,
                                 QList<BarcodeSymbol> symbols)
    : m_symbology(symbology), m_text(std::move(text)), m_symbols(std::move(symbols))
{
}

QString BarcodeEncoding::modules() const
{
    QString row;
    for (const BarcodeSymbol &symbol : m_symbols)
        row += symbol.modules;
    return row;
}

QList<int> BarcodeEncoding::values() const
{
    QList<int> result;
    for (const BarcodeSymbol &symbol : m_symbols) {
        if (symbol.role != BarcodeSymbol::Role::Guard)
            result.append(symbol.value);
    }
    return result;
}

int BarcodeEncoding::moduleColumns() const
{
    // Only Code 39 differs; every other symbology, None included, gets 15.
    return m_symbology == BarcodeSymbology::Code39 ? 20 : 15;
}

int BarcodeEncoding::leftQuietZone() const
{
    switch (m_symbology) {
    case BarcodeSymbology::EAN13:
        // EAN-13 is the only one with unequal margins, 11 on the left and 7 on the right.
        return 11;
    case BarcodeSymbology::EAN8:
        return 7;
    default:
        return 10;
    }
}

int BarcodeEncoding::rightQuietZone() const
{
    switch (m_symbology) {
    case BarcodeSymbology::EAN13:
    case BarcodeSymbology::EAN8:
        return 7;
    default:
        return 10;
    }
}

QString modulesFromWidths(const QString &widths)
{
    QString result;
    bool bar = true;
    for (QChar w : widths) {
        // Each character is one run, so a run is at most nine modules; "3112" gives 111, 0, 1, 00,
        // thus "1110100".
        result += QString(w.digitValue(), bar ? QLatin1Char('1') : QLatin1Char('0'));
        bar = !bar;
    }
    return result;
}

} // namespace qelm
