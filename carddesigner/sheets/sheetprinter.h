#pragma once

#include <QPointF>
#include <QString>

namespace qelm {
class DrawingSurface;
class PrinterSurface;
} // namespace qelm

namespace qelm::cardola {

class CardRenderer;
class ctlPage;

// Prints one label sheet as one printer page: every chosen card is rendered
// at the printer's resolution and painted at its life-size place on the
// paper, whatever the sheet's zoom, on the nearest whole dot of the printer,
// its texts laid unseen over it. The sheet then starts a new page, or, as
// the last sheet, ends the document.
class SheetPrinter
{
public:
    // Where the printing goes: a surface whose (0, 0) lies offset twips from
    // the paper's top-left corner, and the resolution cards are drawn at.
    struct Target
    {
        DrawingSurface &surface;
        QPointF offset;
        double dpi = 600.0;
    };

    // The target of a printer: its printable area's corner and its
    // resolution, no finer than MaxDpi (finer adds nothing a scanner sees
    // and costs four times the work per step). A PDF printer is set to
    // pdfDpi() while no job is open.
    static Target targetOf(PrinterSurface &printer);
    static constexpr double MaxDpi = 600.0;
    static constexpr int PdfDpi = 300;
    // The resolution a PDF is printed at: QELM_PRINT_PDF_DPI when it holds a
    // whole number from 96 to MaxDpi, else PdfDpi.
    static int pdfDpi();
    // Sets the printer's paper to the library's page layout while no job is
    // open.
    static void usePageLayout(PrinterSurface &printer);

    // The print job the sheets go to, a page a sheet, until the last sheet
    // ends it. startJob() begins a new one on the current printer
    // (PrinterSurface::currentPrinter) with the library's page layout; job()
    // gives the one begun, or a new one when there is none yet or the PDF
    // folder changed since.
    static PrinterSurface &startJob();
    static PrinterSurface &job();

    // Prints the sheet. False when a card failed and the job was ended
    // because of it (the failure was reported); with the developer switch on
    // a failing card is reported and the next one printed.
    static bool PrintLabels(ctlPage &sheet, const Target &target, bool isLastSheet,
                            CardRenderer &renderer);

    // The card's life-size place on the paper (twips): the page layout's
    // margins and steps at 100 %.
    static QPointF cardPlace(const ctlPage &sheet, qint32 position);
};

} // namespace qelm::cardola
