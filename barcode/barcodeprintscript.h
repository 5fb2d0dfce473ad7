#pragma once

#include "barcodeencoding.h"

#include <QStringList>

namespace qelm {

// The barcode print script: one line "Black" or "White" per column of the
// barcode, left to right from the first module of the start pattern, CR LF
// after every line, nothing else. A Code 39 narrow element is 20 columns
// (gap after each character included), a Code 128 or EAN module 15; in
// ink-jet mode every Code 39 line is written twice.
class BarcodePrintScript
{
public:
    static QStringList lines(const BarcodeEncoding &encoding, bool inkJetMode = false);
    static QByteArray content(const QStringList &lines);
    // Writes the whole script; raises a file error when it cannot.
    static void write(const QString &path, const QStringList &lines);
};

} // namespace qelm
