#pragma once

#include "barcodesymbology.h"

#include <QList>
#include <QString>

namespace qelm {

// One symbol character of an encoded barcode, or a guard pattern.
struct BarcodeSymbol
{
    enum class Role { Start, Data, CodeSwitch, Check, Stop, Guard };

    Role role = Role::Data;
    int value = -1;  // the symbol's value in its table; -1 for guards
    QString modules; // "1" a bar module, "0" a space module, left to right
    QString label;   // the text shown under this symbol (Code 39 draws one per character)
};

// The result of encoding a text: the symbols from the start pattern to the
// stop pattern, without quiet zones. Code 39 symbols carry their gap after
// them, so the whole row may end in a space module.
class BarcodeEncoding
{
public:
    BarcodeEncoding() = default;
    BarcodeEncoding(BarcodeSymbology symbology, QString text, QList<BarcodeSymbol> symbols);

    BarcodeSymbology symbology() const { return m_symbology; }
    // The data as encoded: Code 39 upper-cased, EAN with its check digit.
    const QString &text() const { return m_text; }
    const QList<BarcodeSymbol> &symbols() const { return m_symbols; }
    bool isEmpty() const { return m_symbols.isEmpty(); }

    // The whole row of modules.
    QString modules() const;
    // The values of the symbols (guards left out).
    QList<int> values() const;
    // Columns of the screen drawing and of print scripts per module: a narrow
    // Code 39 element is 20, a Code 128 or EAN module 15.
    int moduleColumns() const;
    // The light margin the standard asks for on each side, in modules.
    int leftQuietZone() const;
    int rightQuietZone() const;

private:
    BarcodeSymbology m_symbology = BarcodeSymbology::None;
    QString m_text;
    QList<BarcodeSymbol> m_symbols;
};

// Widths of bars and spaces, alternating and starting with a bar ("2122"),
// written out as modules ("11011").
QString modulesFromWidths(const QString &widths);

} // namespace qelm
