#pragma once

#include <QString>

#include <functional>

class QObject;

namespace qelm {

// Prints a flex grid (any object with the members Cols, Rows, Row, Col,
// Text and ColWidth(k)) through the tracker's grid printing: the title on the
// first page, column headings on every page, bands when too wide and a
// Totals row. Tests may install a printer of their own.
class GridPrinter
{
public:
    using Function = std::function<bool(QObject *grid, const QString &title)>;

    // Replaces the printer used by print(); an empty function restores the
    // tracker's.
    static void install(Function function);
    // Prints on the current printer (a PDF under $QELM_PRINT_PDF) through
    // the tracker's grid printing.
    static bool print(QObject *grid, const QString &title);
};

} // namespace qelm
