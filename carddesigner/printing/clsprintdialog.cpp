#include "carddesigner/printing/clsprintdialog.h"

#include "platform/printersurface.h"

#include <QPrinter>

#include <algorithm>
#include <memory>

namespace qelm::cardola {

clsPrintDialog::clsPrintDialog(QObject *parent) : PageRangeDialog(parent) {}

bool clsPrintDialog::ShowPrinter()
{
    // Every job of the run goes to the PDF folder it names: nothing to
    // choose, the range stays as set.
    if (!PrinterSurface::pdfFolder().isEmpty())
        return true;
    const std::unique_ptr<PrinterSurface> surface =
        PrinterSurface::currentPrinter(QStringLiteral("Cardola"));
    QPrinter &printer = surface->printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(std::max<int>(1, FromPage()), std::max(FromPage(), ToPage()));
    // The surface's set-up makes the printer chosen (a PDF file too, where
    // there is no printer) the current printer the sheets then print on.
    if (!surface->setup(QStringLiteral("Print")))
        return cancelled(QStringLiteral("clsPrintDialog::ShowPrinter"));
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        setChosen(printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
    }
    return true;
}

} // namespace qelm::cardola
