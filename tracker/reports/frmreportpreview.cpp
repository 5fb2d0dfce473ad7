/*
 * Displays an HTML report page from disk and can print it or copy it with its pictures to a
 * folder. A caller sets ReportPath, ReportName and FileCollection; the page is then loaded by
 * showPage or when the window becomes active. The window owns these files: closing or destroying
 * it deletes them, so whatever needs them has to run before that. Printing works on a copy of the
 * loaded document, while exporting reads the files again.
 */
#include "frmreportpreview.h"

#include "tracker/reports/clsprintdialog.h"
#include "rtvpreferences.h"

#include "platform/errortrap.h"
#include "platform/printersurface.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/twips.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QEvent>
#include <QHideEvent>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace qelm {

namespace {

// Named as the source in the errors raised by mayReplace and exportTo, and passed to
// writeWholeFile.
const QString frmreportpreviewSource = QStringLiteral("frmReportPreview::cmdExport_Click");

} // namespace

frmReportPreview::frmReportPreview(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(twipsToScreenX(60), twipsToScreenX(45), twipsToScreenX(1215),
                          twipsToScreenX(390));
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setGeometry(twipsToScreenX(1305), twipsToScreenX(45), twipsToScreenX(1215),
                           twipsToScreenX(390));
    prgExport = new QProgressBar(this);
    prgExport->setObjectName(QStringLiteral("prgExport"));
    prgExport->setGeometry(twipsToScreenX(2565), twipsToScreenX(60), twipsToScreenX(5355),
                           twipsToScreenX(360));
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // A click on a link must not lead the browser away from the report page.
    Browser->setOpenLinks(false);
    connect(cmdExport, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdExport_Click"), [this] { cmdExportClick(); }));
    connect(cmdPrint, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdPrint_Click"), [this] { cmdPrintClick(); }));
    resize(twipsToScreenX(8010), twipsToScreenX(7665));
}

frmReportPreview::~frmReportPreview()
{
    // Covers a window destroyed without having been hidden. After a normal close the lists are
    // already empty and this does nothing.
    discardFiles();
}

void frmReportPreview::discardFiles()
{
    // as_const keeps the loop from detaching the shared list, which would copy it.
    for (const QString &file : std::as_const(FileCollection))
        QFile::remove(file);
    if (!ReportPath.isEmpty())
        QFile::remove(ReportPath);
    // Forgetting the names makes a second call harmless and stops showPage from loading a deleted
    // file.
    FileCollection.clear();
    ReportPath.clear();
}

void frmReportPreview::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A minimised window is hidden by the system and still shows its page.
    if (!event->spontaneous())
        discardFiles();
}

void frmReportPreview::showPage()
{
    if (ReportPath.isEmpty())
        return;
    // Pictures are found beside the page.
    Browser->setSearchPaths({QFileInfo(ReportPath).absolutePath()});
    Browser->setSource(QUrl::fromLocalFile(ReportPath));
    // setSource does not read an address again that is already loaded, so reload is needed to pick
    // up a page rewritten under the same path.
    Browser->reload();
}

void frmReportPreview::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only gaining the activation loads the page; the same event type also reports losing it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showPage();
}

void frmReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Below the minimum the window is enlarged and the layout left to the resize event that
    // follows. A window of 4000 by 6000 twips becomes 5430 by 6000.
    if (width() < twipsToScreenX(5430) || height() < twipsToScreenX(5175)) {
        resize(std::max(width(), twipsToScreenX(5430)), std::max(height(), twipsToScreenX(5175)));
        return;
    }
    // The browser starts at 60 by 495 twips, which leaves 90 free at the right and 455 below. At
    // the first size of 8010 by 7665 it gets 7860 by 6715.
    Browser->setGeometry(twipsToScreenX(60), twipsToScreenX(495), width() - twipsToScreenX(150),
                         height() - twipsToScreenX(950));
    prgExport->setGeometry(twipsToScreenX(2565), prgExport->y(), width() - twipsToScreenX(2765),
                           prgExport->height());
}

void frmReportPreview::cmdPrintClick()
{
    if (ReportPath.isEmpty())
        return;
    std::unique_ptr<PrinterSurface> printer = PrinterSurface::currentPrinter(
        ReportName.isEmpty() ? QStringLiteral("Report Preview") : ReportName);
    // A cancelled print dialog prints nothing.
    if (!RtvPreferences::UseDefaultPrinter() && !clsPrintDialog::shared().showStandard(*printer))
        return;
    // The page laid out again for the paper, its pictures found as the
    // browser finds them; Latin text unshaped, so that no ligature reaches
    // the paper or a PDF in place of the letters typed.
    std::unique_ptr<QTextDocument> page(Browser->document()->clone(Browser));
    // Font, device and page size are changed on the clone alone; the document on the screen keeps
    // its own layout.
    QFont font = page->defaultFont();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    page->setDefaultFont(font);
    QPrinter &device = printer->printer();
    // The device and the page size must be set before the pages are counted. Text is then measured
    // at the printer's resolution, and without a page size the document would count as a single
    // page.
    page->documentLayout()->setPaintDevice(&device);
    const QSizeF size = device.pageLayout().paintRectPixels(device.resolution()).size();
    page->setPageSize(size);
    const int pages = page->pageCount();
    // A new page is asked for only between pages: three pages need two calls.
    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            printer->newPage();
        // The document is one tall strip and each sheet shows a slice of it. With slices 3000
        // high, the third page covers 6000 to 9000, and moving the painter up by 6000 brings it to
        // the top of the sheet. The clip keeps neighbouring slices off, and the text colour is set
        // to black so that the screen's palette does not decide it.
        printer->paintInDevicePixels([&](QPainter &painter) {
            const QRectF view(0, n * size.height(), size.width(), size.height());
            painter.translate(0, -view.top());
            painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            context.palette.setColor(QPalette::Text, Qt::black);
            page->documentLayout()->draw(&painter, context);
        });
    }
    // A failed job leaves as an exception carrying the printer's own number and text, so a caller
    // other than the button has to expect one.
    if (!printer->endDoc())
        throw VbError(printer->errorNumber(), QStringLiteral("frmReportPreview::cmdPrint_Click"),
                      printer->errorString());
}

// Returns true only when nothing stands at the target any more. The old file is deleted rather
// than overwritten because QFile::copy refuses a target that exists.
bool frmReportPreview::mayReplace(const QString &target)
{
    if (!QFileInfo::exists(target))
        return true;
    const int answer = messages().msgBox(
        QStringLiteral("File '%1' already exists\r\n\r\nWould you like to overwrite it ?")
            .arg(target),
        vbYesNo | vbQuestion, QStringLiteral("Rotavo Reporter"));
    if (answer != vbYes) {
        messages().msgBox(QStringLiteral("Export Aborted"), vbOKOnly, QStringLiteral("Rotavo"));
        return false;
    }
    if (!QFile::remove(target))
        throw VbError(70, frmreportpreviewSource, QStringLiteral("Permission denied: ") + target);
    return true;
}

bool frmReportPreview::exportTo(const QString &folder)
{
    const QDir dir(folder);
    // Each file counts twice, once when copied and once when its name is replaced in the page:
    // three files give 0 to 6. The minimum of 1 matters with no files, since a range of 0 to 0
    // would turn the bar into a busy indicator.
    prgExport->setRange(0, std::max<int>(1, 2 * int(FileCollection.size())));
    int step = 0;
    QStringList newNames;
    for (int n = 1; n <= FileCollection.size(); ++n) {
        const QString file = FileCollection.at(n - 1);
        // Files are numbered from 1 under the report's name. For a report named Roster, a first
        // file ending in bmp becomes Roster-1.bmp, and a second with another ending becomes
        // Roster-2.html.
        const QString name = QStringLiteral("%1-%2.%3")
                                 .arg(ReportName)
                                 .arg(n)
                                 .arg(file.endsWith(QLatin1String("bmp")) ? QStringLiteral("bmp")
                                                                          : QStringLiteral("html"));
        const QString target = dir.filePath(name);
        if (!mayReplace(target))
            return false;
        prgExport->setValue(++step);
        if (!QFile::copy(file, target))
            throw VbError(75, frmreportpreviewSource,
                          QStringLiteral("Path/File access error: ") + target);
        // The new names keep the order of FileCollection; the replacement loop below pairs the two
        // by index.
        newNames << name;
    }
    const QString target = dir.filePath(ReportName + QStringLiteral(".html"));
    if (!mayReplace(target))
        return false;
    QFile page(ReportPath);
    if (!page.open(QIODevice::ReadOnly))
        throw VbError(53, frmreportpreviewSource, QStringLiteral("File not found: ") + ReportPath);
    QString text = QString::fromUtf8(page.readAll());
    for (int n = 0; n < FileCollection.size(); ++n) {
        // The page refers to its files by their temporary names. Exchanging these for the new
        // names makes the exported page find the copies beside it.
        text.replace(QFileInfo(FileCollection.at(n)).fileName(), newNames.at(n));
        prgExport->setValue(++step);
    }
    writeWholeFile(target, text.toUtf8(), frmreportpreviewSource);
    prgExport->setValue(0);
    return true;
}

void frmReportPreview::cmdExportClick()
{
    const QString folder = messages().folder(QStringLiteral("Browse for Export Folder"), QString());
    // A cancelled folder choice exports nothing.
    if (folder.isEmpty())
        return;
    // The result needs no handling, because mayReplace has already told the user that the export
    // was aborted.
    exportTo(folder);
}

} // namespace qelm
