#include "sheetprinter.h"

#include "ctlpage.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/sheetscale.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/printing/jpegwriter.h"

#include "platform/errortrap.h"
#include "platform/imagesurface.h"
#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/core/vberror.h"
#include "platform/twips.h"

#include <QPrinter>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <thread>

namespace qelm::cardola {

namespace {

struct SheetJob
{
    std::unique_ptr<PrinterSurface> printer;
    QString pdfFolder; // $QELM_PRINT_PDF when it was begun
};

SheetJob &sheetJob()
{
    static SheetJob job;
    return job;
}

// Puts a new job on the current printer in the place of the one before. The
// new printer is made before the old one goes, so an old job still open ends
// only once the new one's PDF name was chosen.
PrinterSurface &renewJob(SheetJob &job)
{
    job.pdfFolder = PrinterSurface::pdfFolder();
    job.printer = PrinterSurface::currentPrinter(QStringLiteral("Cardola"));
    return *job.printer;
}

} // namespace

PrinterSurface &SheetPrinter::startJob()
{
    PrinterSurface &printer = renewJob(sheetJob());
    usePageLayout(printer);
    return printer;
}

PrinterSurface &SheetPrinter::job()
{
    SheetJob &job = sheetJob();
    if (!job.printer || job.pdfFolder != PrinterSurface::pdfFolder())
        return renewJob(job);
    return *job.printer;
}

int SheetPrinter::pdfDpi()
{
    bool ok = false;
    const int dpi = qEnvironmentVariableIntValue("QELM_PRINT_PDF_DPI", &ok);
    return ok && dpi >= 96 && dpi <= MaxDpi ? dpi : PdfDpi;
}

SheetPrinter::Target SheetPrinter::targetOf(PrinterSurface &printer)
{
    // A PDF has no resolution of its own: it is printed as on a 300-dpi
    // printer, fine enough for barcodes to scan, or as on the printer
    // QELM_PRINT_PDF_DPI names.
    const int pdf = pdfDpi();
    if (printer.isPdf() && printer.printer().resolution() != pdf)
        printer.printer().setResolution(pdf);
    const QMarginsF margins = printer.margins();
    const double dpi = std::min<double>(MaxDpi, std::max(96, printer.printer().resolution()));
    return Target{printer, QPointF(margins.left(), margins.top()), dpi};
}

void SheetPrinter::usePageLayout(PrinterSurface &printer)
{
    const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
    if (life.pWidth > 0 && life.pHeight > 0)
        printer.setPaperSize(life.pWidth, life.pHeight);
}

QPointF SheetPrinter::cardPlace(const ctlPage &sheet, qint32 position)
{
    Q_UNUSED(sheet)
    const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
    const qint32 across = std::max(1, life.pItemsWide);
    const qint32 row = (position - 1) / across + 1;
    const qint32 column = (position - 1) % across + 1;
    return QPointF(life.labelLeft(column), life.labelTop(row));
}

namespace {

// One card on its way to the paper: the picture the printer gets and its
// size on the paper in twips.
struct CardPicture
{
    QImage picture;
    double width = 0.0;
    double height = 0.0;
};

// A length on the paper moved to the nearest whole dot of the printer. A
// card picture painted between dots is resampled and its bars blur across
// them; on a whole dot its pixels are the printer's dots.
double onWholeDot(double twips, double dpi)
{
    const double dot = twipsPerPixel(dpi);
    return std::nearbyint(twips / dot) * dot;
}

// The card's picture as the printer takes it: the bitmap's size (a few
// pixels short of the card, as ever), at the resolution it was drawn at. It
// goes to the print engine as drawn: the engine compresses every picture of
// a page itself, so a JPEG pass of our own would only cost time and blur the
// card away from what the screen shows.
CardPicture printedCard(const QImage &card, double widthTwips, double heightTwips, double dpi)
{
    const double perPixel = twipsPerPixel(dpi);
    const QSize size = modJpegStuff::DibSize(widthTwips, heightTwips, perPixel, perPixel);
    return {card.copy(QRect(QPoint(0, 0), size)), size.width() * perPixel,
            size.height() * perPixel};
}

} // namespace

bool SheetPrinter::PrintLabels(ctlPage &sheet, const Target &target, bool isLastSheet,
                               CardRenderer &renderer)
{
    struct Pointer
    {
        ctlPage &sheet;
        ~Pointer() { sheet.setMousePointer(0); }
    } pointer{sheet};
    sheet.setMousePointer(11);

    // The cards are prepared here, in order (their pictures read, their
    // barcodes encoded, anything that fails failing here); drawing each runs
    // beside the next ones, a few at a time.
    struct Pending
    {
        qint32 position;
        std::future<CardPicture> picture;
        CardRenderer::PreparedCard texts;
    };
    std::deque<Pending> pending;
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);

    const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
    const double cardWidth = std::max(1, life.iWidth);
    const double cardHeight = std::max(1, life.iHeight);
    const auto fail = [&target, &pending]() {
        const VbError e = errorOf(std::current_exception());
        MsgBox(e.text());
        if (library().DevMode)
            return false;
        for (Pending &p : pending)
            p.picture.wait();
        // The job is ended here, so nothing prints over this page later.
        target.surface.endDoc();
        return true;
    };
    const auto paintFirst = [&]() {
        Pending next = std::move(pending.front());
        pending.pop_front();
        const CardPicture card = next.picture.get();
        const QPointF paper = cardPlace(sheet, next.position);
        const QPointF place =
            QPointF(onWholeDot(paper.x(), target.dpi), onWholeDot(paper.y(), target.dpi))
            - target.offset;
        target.surface.paintPicture(card.picture, place.x(), place.y(), card.width, card.height);
        // The card's words over its picture, so that a PDF of the sheet can
        // be searched for a name.
        CardRenderer::drawTexts(next.texts, target.surface, place.x(), place.y(),
                                CardRenderer::Ink::Unseen);
    };

    // Barcodes are fitted to the dots of this printer; a card whose barcode
    // cannot be, or whose card number its barcode type refuses, is left off
    // the page and named at the end.
    renderer.setPrinterDot(twipsPerPixel(target.dpi));
    QStringList leftOut;
    bool tooWide = false;
    bool refused = false;
    const auto reportLeftOut = [&] {
        if (leftOut.isEmpty())
            return;
        QStringList remedies;
        if (refused)
            remedies.append(QStringLiteral("Correct the card number in the staff record, or "
                                           "choose a barcode type that takes it."));
        if (tooWide)
            remedies.append(QStringLiteral("Widen the barcode item in the card designer, or "
                                           "print on a printer with finer dots."));
        MsgBox(QStringLiteral("These cards were not printed, as their barcode cannot be printed "
                              "for a scanner to read:\n\n")
                   + leftOut.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                   + remedies.join(QLatin1Char(' ')),
               vbExclamation);
    };

    const qint32 positions = sheet.pItemsWide * sheet.pItemsHigh;
    for (qint32 i = 1; i <= positions; ++i) {
        if (!sheet.colSelected.contains(i))
            continue;
        try {
            CardRenderer::PreparedCard prepared;
            try {
                prepared = renderer.prepare(sheet.label(i)->model());
            } catch (const VbError &e) {
                if (!CardRenderer::isUnprintableBarcode(e.number()))
                    throw;
                (e.number() == CardRenderer::BarcodeTooWide ? tooWide : refused) = true;
                const QString name = sheet.label(i)->staffName();
                leftOut.append((name.isEmpty() ? QStringLiteral("Card %1").arg(i) : name)
                               + QStringLiteral(": ") + e.description() + QLatin1Char('.'));
                continue;
            }
            CardRenderer::PreparedCard texts;
            texts.texts = prepared.texts;
            const double dpi = target.dpi;
            auto task = std::make_shared<std::packaged_task<CardPicture()>>(
                [prepared = std::move(prepared), cardWidth, cardHeight, dpi] {
                    ImageSurface card(cardWidth, cardHeight, dpi);
                    CardRenderer::drawCard(prepared, card);
                    return printedCard(card.image(), card.width(), card.height(), dpi);
                });
            pending.push_back({i, task->get_future(), std::move(texts)});
            // Threads that outlive a card keep their fonts loaded for the next.
            QThreadPool::globalInstance()->start([task] { (*task)(); });
            while (pending.size() > helpers)
                paintFirst();
        } catch (...) {
            if (fail()) {
                reportLeftOut();
                return false;
            }
        }
    }
    while (!pending.empty()) {
        try {
            paintFirst();
        } catch (...) {
            if (fail()) {
                reportLeftOut();
                return false;
            }
        }
    }
    reportLeftOut();

    if (isLastSheet) {
        if (!target.surface.endDoc()) {
            auto *printer = dynamic_cast<PrinterSurface *>(&target.surface);
            MsgBox(printer ? printer->errorString() : QStringLiteral("The printing failed."),
                   vbExclamation);
            return false;
        }
    } else {
        target.surface.newPage();
    }
    return true;
}

} // namespace qelm::cardola
