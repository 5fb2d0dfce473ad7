#include "carddesigner/printing/clsprintdialog.h"

#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/core/vberror.h"

#include <QPrinter>

#include <algorithm>
#include <memory>

namespace qelm::cardola {

namespace {

qint16 nonNegative(qint16 value)
{
    return value > 0 ? value : qint16(0);
}

std::unique_ptr<PrinterSurface> &printerHolder()
{
    static std::unique_ptr<PrinterSurface> printer;
    return printer;
}

} // namespace

clsPrintDialog::clsPrintDialog(QObject *parent) : QObject(parent) {}

PrinterSurface &clsPrintDialog::currentPrinter()
{
    std::unique_ptr<PrinterSurface> &printer = printerHolder();
    static QString folder;
    // A PDF folder named (or dropped) since then starts over from the default.
    if (!printer || folder != PrinterSurface::pdfFolder()) {
        folder = PrinterSurface::pdfFolder();
        printer = PrinterSurface::currentPrinter(QStringLiteral("Cardola"));
    }
    return *printer;
}

void clsPrintDialog::setMin(qint16 value)
{
    const qint16 v = nonNegative(value);
    m_min = v;
    m_from = std::max(m_from, v);
    m_to = std::max(m_to, v);
    m_max = std::max(m_max, v);
}

void clsPrintDialog::setFromPage(qint16 value)
{
    const qint16 v = nonNegative(value);
    m_from = v;
    m_to = std::max(m_to, v);
    m_max = std::max(m_max, v);
    m_min = std::min(m_min, v);
}

void clsPrintDialog::setToPage(qint16 value)
{
    const qint16 v = nonNegative(value);
    m_to = v;
    m_max = std::max(m_max, v);
    m_from = std::min(m_from, v);
    m_min = std::min(m_min, v);
}

void clsPrintDialog::setMax(qint16 value)
{
    const qint16 v = nonNegative(value);
    m_max = v;
    m_to = std::min(m_to, v);
    m_from = std::min(m_from, v);
    m_min = std::min(m_min, v);
}

bool clsPrintDialog::ShowPrinter()
{
    // Every job of the run goes to the PDF folder it names: nothing to
    // choose, the range stays as set.
    if (!PrinterSurface::pdfFolder().isEmpty())
        return true;
    PrinterSurface &surface = currentPrinter();
    QPrinter &printer = surface.printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(std::max<int>(1, m_from), std::max<int>(m_from, m_to));
    // Through the surface's own set-up, which takes a printer or a PDF file
    // chosen where there was no printer as the one to print on.
    if (!surface.setup(QStringLiteral("Print"))) {
        if (CancelError) {
            throw VbError(32755, QStringLiteral("clsPrintDialog::ShowPrinter"),
                          QStringLiteral("Cancel."));
        }
        return false;
    }
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        m_from = qint16(printer.fromPage());
        m_to = qint16(std::max(printer.fromPage(), printer.toPage()));
    }
    return true;
}

} // namespace qelm::cardola
