#pragma once

#include <QString>

#include <functional>

class QObject;

namespace qelm {

class DrawingSurface;

// Prints a flex grid (any object with the members Cols, Rows, Row, Col,
// Text, CellForeColor, CellFontBold, ColWidth(k)) as a ruled table with the
// title on the first page, column headings on every page and a Totals row.
// The tracker's grid printer can be installed in place of the plain one kept
// here.
class GridPrinter
{
public:
    using Function = std::function<bool(QObject *grid, const QString &title)>;

    // Replaces the printer used by print(); an empty function restores the
    // plain one.
    static void install(Function function);
    // Prints on the current printer (a PDF under $QELM_PRINT_PDF).
    static bool print(QObject *grid, const QString &title);
    // The plain table on any surface; ends the document.
    static bool printOn(DrawingSurface &surface, QObject *grid, const QString &title);
};

} // namespace qelm
