#include "tracker/reports/clsprintdialog.h"

#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/core/vberror.h"

#include <QPrinter>

#include <optional>

namespace qelm {

namespace {

struct Choice
{
    QString queue; // empty for a PDF file chosen in the dialog
    QString pdfFile;
    int copies = 1;
    int duplex = 1;
    int orientation = 1;
};

std::optional<Choice> &choice()
{
    static std::optional<Choice> chosen;
    return chosen;
}

} // namespace

clsPrintDialog::clsPrintDialog(QObject *parent) : QObject(parent) {}

clsPrintDialog &clsPrintDialog::shared()
{
    static clsPrintDialog *instance = new clsPrintDialog;
    return *instance;
}

bool clsPrintDialog::ShowPrinter()
{
    std::unique_ptr<PrinterSurface> printer = currentPrinter(QStringLiteral("Print"));
    return ShowPrinter(*printer);
}

bool clsPrintDialog::ShowPrinter(PrinterSurface &printer)
{
    QPrinter &p = printer.printer();
    if (FromPage() > 0 && ToPage() >= FromPage())
        p.setFromTo(FromPage(), ToPage());
    if (!messages().printerSetup(p, QStringLiteral("Print"))) {
        if (CancelError)
            throw VbError(CancelErrorNumber, QStringLiteral("clsPrintDialog::ShowPrinter"),
                          QStringLiteral("Cancel."));
        return false;
    }
    m_range.setChosen(p.fromPage() > 0 ? p.fromPage() : FromPage(),
                      p.toPage() > 0 ? p.toPage() : ToPage());
    Choice c;
    if (printer.isPdf())
        c.pdfFile = p.outputFileName();
    else
        c.queue = p.printerName();
    c.copies = printer.copies();
    c.duplex = printer.duplex();
    c.orientation = printer.orientation();
    // A PDF folder job stays a folder job: only a real queue is remembered.
    if (PrinterSurface::pdfFolder().isEmpty() && !c.queue.isEmpty())
        choice() = c;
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

std::unique_ptr<PrinterSurface> clsPrintDialog::currentPrinter(const QString &jobName)
{
    const std::optional<Choice> &c = choice();
    if (!c || !PrinterSurface::pdfFolder().isEmpty()
        || !PrinterSurface::printerNames().contains(c->queue))
        return PrinterSurface::currentPrinter(jobName);
    std::unique_ptr<PrinterSurface> printer = PrinterSurface::forQueue(c->queue, jobName);
    printer->setCopies(c->copies);
    printer->setDuplex(c->duplex);
    printer->setOrientation(c->orientation);
    return printer;
}

} // namespace qelm
