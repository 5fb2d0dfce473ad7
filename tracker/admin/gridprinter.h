#pragma once

#include <QString>

class QObject;

namespace qelm {

// Prints a flex grid (any object with the members Cols, Rows, Row, Col,
// Text and ColWidth(k)) through the tracker's grid printing: the title on the
// first page, column headings on every page, bands when too wide and a
// Totals row.
class GridPrinter
{
public:
    // Prints on the current printer (a PDF under $QELM_PRINT_PDF) through
    // the tracker's grid printing.
    static bool print(QObject *grid, const QString &title);
};

} // namespace qelm
