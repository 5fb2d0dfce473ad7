#pragma once

#include <QString>

namespace qelm {

class DrawingSurface;
class GridPrintData;

// Prints a grid as a ruled table: portrait or landscape by the table's width,
// bands of columns when still too wide, headings on every page, an optional
// "Totals" row closing each band: the sum of each column of amounts, in the
// money rule's currency and separators (CurrencyText), as its rows are.
//
//     GridPrintData grid = GridPrintData::fromTableWidget(*grdPayroll);
//     QString title = company + " Payroll";
//     modPrintGrid::PrintGrid(grid, modPrintGrid::ToPrinter, nullptr, false, title, 1, true);
//
// Errors are not trapped: a failing surface ends the printing and reaches the
// caller.
class modPrintGrid
{
public:
    static constexpr int ToPrinter = 1;

    // destinationKind 1 prints on the current printer (a job named after the
    // title, "Grid" when it is empty); anything else draws on targetPicture.
    // An empty title becomes the company name of the settings (also in the
    // caller's variable). Answers true after the last band.
    static bool PrintGrid(const GridPrintData &grid, int destinationKind,
                          DrawingSurface *targetPicture, bool scaleWidths, QString &title,
                          int titleAlignment, bool showTotals);
    // The same on a surface the caller holds (a printer chosen in a dialog,
    // a PDF file, a recording). A printer surface gets its orientation set
    // and its document ended; a picture is resized to an A4 page.
    static bool PrintGrid(const GridPrintData &grid, DrawingSurface &surface, bool scaleWidths,
                          QString &title, int titleAlignment, bool showTotals);

    // Draws the title and the headings of columns first..last; answers the
    // pen after the last heading (y is 1000).
    static double PrintPageHeading(const GridPrintData &grid, bool scaleWidths, double tableWidth,
                                   int firstCol, int lastCol, DrawingSurface &surface,
                                   QString &title, int titleAlignment);

    // How a cell's text reads as a number: plain, or as money is shown
    // (CurrencyText: the user's currency sign and separators).
    static bool readsAsNumber(const QString &text, double *value = nullptr);
};

} // namespace qelm
