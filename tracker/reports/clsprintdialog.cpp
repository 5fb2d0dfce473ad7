/*
 * Runs the print dialog on a printer surface: the stored page range goes into its QPrinter before
 * the dialog opens, and the accepted range is stored back afterwards.
 */
#include "tracker/reports/clsprintdialog.h"

#include "platform/core/componentregistry.h"
#include "platform/printersurface.h"

#include <QPrinter>

namespace qelm {

clsPrintDialog::clsPrintDialog(QObject *parent) : PageRangeDialog(parent) {}

clsPrintDialog &clsPrintDialog::shared()
{
    static clsPrintDialog *instance = new clsPrintDialog;
    return *instance;
}

bool clsPrintDialog::ShowPrinter()
{
    std::unique_ptr<PrinterSurface> printer =
        PrinterSurface::currentPrinter(QStringLiteral("Print"));
    return ShowPrinter(*printer);
}

bool clsPrintDialog::ShowPrinter(PrinterSurface &printer)
{
    QPrinter &p = printer.printer();
    if (FromPage() > 0 && ToPage() >= FromPage())
        p.setFromTo(FromPage(), ToPage());
    // OK makes the printer chosen the current printer of later jobs too.
    if (!printer.setup(QStringLiteral("Print")))
        return cancelled(QStringLiteral("clsPrintDialog::ShowPrinter"));
    // QPrinter answers 0 for a page when no range is set, so the earlier page stays: with 1 to 1
    // preset and 0 to 0 returned, 1 to 1 is stored again.
    setChosen(p.fromPage() > 0 ? p.fromPage() : FromPage(), p.toPage() > 0 ? p.toPage() : ToPage());
    return true;
}

bool clsPrintDialog::showStandard(PrinterSurface &printer)
{
    Flags = StandardFlags;
    setMin(1);
    setFromPage(1);
    setToPage(1);
    setMax(100);
    return ShowPrinter(printer);
}

} // namespace qelm
