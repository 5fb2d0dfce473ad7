/*
 * Turns a barcode's module row into lines of text, one per column, then into bytes for a file;
 * quiet zones and caption never enter it.
 */
#include "barcodeprintscript.h"

#include <platform/core/wholefile.h>

namespace qelm {

QStringList BarcodePrintScript::lines(const BarcodeEncoding &encoding, bool inkJetMode)
{
    const bool doubled = inkJetMode && encoding.symbology() == BarcodeSymbology::Code39;
    // A Code 39 module becomes 20 lines, or 40 in ink-jet mode; a Code 128 module stays at 15 in
    // both.
    const int columns = encoding.moduleColumns() * (doubled ? 2 : 1);
    const QString black = QStringLiteral("Black");
    const QString white = QStringLiteral("White");
    QStringList result;
    const QString modules = encoding.modules();
    result.reserve(modules.size() * columns);
    for (QChar m : modules) {
        const QString &line = m == QLatin1Char('1') ? black : white;
        for (int c = 0; c < columns; ++c)
            result.append(line);
    }
    return result;
}

QByteArray BarcodePrintScript::content(const QStringList &lines)
{
    QByteArray bytes;
    // Both "Black" and "White" take seven bytes with their CR LF.
    bytes.reserve(lines.size() * 7);
    for (const QString &line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

void BarcodePrintScript::write(const QString &path, const QStringList &lines)
{
    writeWholeFile(path, content(lines), QStringLiteral("ctlBarcode::PrintBarcode"));
}

} // namespace qelm
