#include "barcodeprintscript.h"

#include <platform/vberror.h>

#include <QSaveFile>

namespace qelm {

QStringList BarcodePrintScript::lines(const BarcodeEncoding &encoding, bool inkJetMode)
{
    const bool doubled = inkJetMode && encoding.symbology() == BarcodeSymbology::Code39;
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
    bytes.reserve(lines.size() * 7);
    for (const QString &line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

void BarcodePrintScript::write(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw VbError(vberr::PathFileAccess, QStringLiteral("ctlBarcode::PrintBarcode"),
                      QStringLiteral("The barcode print script %1 cannot be written: %2")
                          .arg(path, file.errorString()));
    }
    file.write(content(lines));
    if (!file.commit()) {
        throw VbError(vberr::PathFileAccess, QStringLiteral("ctlBarcode::PrintBarcode"),
                      QStringLiteral("The barcode print script %1 cannot be written: %2")
                          .arg(path, file.errorString()));
    }
}

} // namespace qelm
