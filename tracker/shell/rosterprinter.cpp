/*
 * Runs the roster print command from the settings window to the finished page. PrintRoster shows
 * the options window, reads the stored settings back, since the window hands nothing over
 * directly, and passes a printer surface to the layout; PreviewRoster gives the same layout the
 * preview window's picture. PrintRoster works inside an error trap, which also covers the preview
 * it opens.
 */
#include "rosterprinter.h"

#include "neighbours.h"
#include "tracker/reports/clsprintdialog.h"
#include "frmprintoptions.h"
#include "frmrawreportpreview.h"
#include "reportwindows.h"
#include "rosterprintlayout.h"
#include "rtvpreferences.h"

#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/core/vberror.h"

#include <QWidget>

namespace qelm {

namespace {

constexpr int Landscape = 2;

} // namespace

RosterPrinter::Options RosterPrinter::Options::stored()
{
    Options options;
    options.useDefaultPrinter = RtvPreferences::UseDefaultPrinter();
    options.includeStats = RtvPreferences::IncludeStats();
    options.includeLegend = RtvPreferences::IncludeLegend();
    options.showPreview = RtvPreferences::ShowPreview();
    if (RtvPreferences::IncludeWatermark())
        options.watermark = RtvPreferences::WatermarkText();
    return options;
}

// The layout is held by reference and must outlive this object; the owner is a QPointer and turns
// null if its widget goes first.
RosterPrinter::RosterPrinter(RosterPrintLayout &layout, QWidget *owner)
    : m_layout(layout), m_owner(owner)
{
}

void RosterPrinter::showPrintOptions()
{
    // The options window only edits the stored settings; closed by its close
    // box the roster prints with them as they are.
    frmPrintOptions options(m_owner);
    ReportWindows::showModal(&options);
}

void RosterPrinter::PrintRoster()
{
    trapErrors(QStringLiteral("Roster Print"), [this] {
        showPrintOptions();
        // With no printer the preview stands in, whatever showPreview says.
        if (PrinterSurface::printerCount() < 1) {
            PreviewRoster();
            return;
        }
        // Read only after the options window has closed, so that changes made there count for this
        // page.
        const Options options = Options::stored();
        std::unique_ptr<PrinterSurface> printer =
            PrinterSurface::currentPrinter(QLatin1String(JobName));
        // A week of times is wider than a portrait page allows; the dialog
        // may still turn it.
        printer->setOrientation(Landscape);
        // A cancelled print dialog prints nothing.
        if (!options.useDefaultPrinter && !clsPrintDialog::shared().showStandard(*printer))
            return;
        m_layout.createRosterOutput(*printer, options.includeStats, options.includeLegend,
                                    options.watermark);
        // A job that fails to end is thrown into the trap, so the preview below is not opened.
        if (!printer->endDoc())
            throw VbError(printer->errorNumber(), QStringLiteral("RosterPrinter::PrintRoster"),
                          printer->errorString());
        if (options.showPreview)
            PreviewRoster();
    });
}

void RosterPrinter::PreviewRoster()
{
    frmRawReportPreview preview(m_owner ? m_owner->window() : nullptr);
    QObject *picture = preview.picPreviewObject();
    // The layout does not clear its surface, so the picture is emptied first.
    CallByName(picture, QStringLiteral("Cls"), CallType::Method);
    const Options options = Options::stored();
    m_layout.CreateRosterOutput(picture, options.includeStats, options.includeLegend,
                                options.watermark);
    preview.refresh();
    ReportWindows::showModal(&preview);
}

} // namespace qelm
