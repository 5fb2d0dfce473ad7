/*
 * Lays a grid out as a ruled table on a drawing surface, with positions in twips. PrintGrid
 * measures the table, sets the page's orientation or size, has splitBands cut the columns into
 * runs that fit, then draws each band's heading, rows, frame and, on request, totals. Column 0 and
 * columns of zero width are not printed, and row 0 supplies the headings. The heading, the rows
 * and drawFrame each advance by printedWidth plus 100 per column; a change to one of these steps
 * must be made in the others or the text leaves its box.
 */
#include "modprintgrid.h"

#include "gridprintdata.h"
#include "money.h"
#include "recordlookups.h"
#include "rtvpreferences.h"
#include "trackerstate.h"

#include "platform/drawingsurface.h"
#include "platform/imagesurface.h"
#include "platform/printersurface.h"
#include "platform/recordingsurface.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QLocale>

#include <cmath>
#include <memory>

namespace qelm {

namespace {

// Pen positions are whole twips, rounded halves to even as stored.
double twip(double value)
{
    return std::nearbyint(value);
}

double printedWidth(const GridPrintData &grid, int col, bool scaleWidths)
{
    const double w = grid.colWidth(col);
    return scaleWidths ? w * 4.0 / 5.0 : w;
}

bool visible(const GridPrintData &grid, int col)
{
    return grid.colWidth(col) != 0.0;
}

double tableWidth(const GridPrintData &grid, int first, int last, bool scaleWidths)
{
    double t = 0.0;
    for (int k = first; k <= last; ++k)
        if (visible(grid, k))
            t += printedWidth(grid, k, scaleWidths);
    return t;
}

// Left edge that centres a table of width t, rounded down: a width of 11907 and t of 9000 give
// 1453. Text starts 700 to the left of it and the frame 750, so the text stands 50 inside the
// frame.
double origin(const DrawingSurface &surface, double t)
{
    return vb::Int((surface.width() - t) / 2.0);
}

// Places the text at the pen by the column's alignment and moves the pen on.
void placeText(DrawingSurface &surface, const QString &text, int alignment, double w, double &x,
               double y)
{
    const double tw = surface.textWidth(text);
    if (alignment == GridPrintData::AlignGeneral)
        alignment = modPrintGrid::readsAsNumber(text) ? GridPrintData::AlignRight
                                                      : GridPrintData::AlignLeft;
    switch (alignment) {
    // Both margins use the same rounded-down half, so the pen can end slightly short of the
    // column: w 1000 and tw 301 give half 349 and a pen moved by 999.
    case GridPrintData::AlignCentre: {
        const double half = vb::Int((w - tw) / 2.0);
        x = twip(x + half);
        surface.drawText(x, y, text);
        x = twip(x + tw + half);
        break;
    }
    case GridPrintData::AlignRight:
        // The pen ends at the column's right edge, as in the left-aligned case, so the caller's
        // gap of 100 starts from the same place. Text wider than the column starts to the left of
        // the pen.
        x = twip(x + w - tw);
        surface.drawText(x, y, text);
        x = twip(x + tw);
        break;
    default: // left, and the alignments without a rule of their own
        surface.drawText(x, y, text);
        x = twip(x + w);
        break;
    }
    surface.currentX = x;
    surface.currentY = y;
}

// Draws one box per visible column from 1000 down to bottom, and a rule at 1250 under the
// headings. It has to run after the rows of a page, when the y that closes the boxes is known.
void drawFrame(const GridPrintData &grid, DrawingSurface &surface, int first, int last,
               bool scaleWidths, double left, double bottom)
{
    surface.drawMode = 1;
    surface.drawStyle = 0;
    surface.drawWidth = 2;
    double x = left - 750;
    for (int k = first; k <= last; ++k) {
        if (!visible(grid, k))
            continue;
        const double w = printedWidth(grid, k, scaleWidths);
        surface.box(x, 1000, twip(x + w + 100), bottom, 0x000000);
        x = twip(x + w + 100);
    }
    surface.line(left - 750, 1250, x, 1250, 0x000000);
}

// The defaults describe an empty range, so a loop from first to last does nothing.
struct Band
{
    int first = 1;
    int last = 0;
};

// Cuts columns 1..last into consecutive bands. On a page 16840 wide, columns of 9000, 6000 and
// 5000 exceed 15840 together; the first two make 15000, within the first band's 15640, and the
// third starts band two. A grid with no column past 0 still yields one empty band, so its heading
// is printed.
QList<Band> splitBands(const GridPrintData &grid, double pageWidth, bool scaleWidths)
{
    const int lastCol = grid.cols() - 1;
    if (tableWidth(grid, 1, lastCol, scaleWidths) <= pageWidth - 1000)
        return {Band{1, lastCol}};
    QList<Band> bands;
    int start = 1;
    while (start <= lastCol) {
        const double limit = bands.isEmpty() ? pageWidth - 1200 : pageWidth - 1000;
        double sum = 0.0;
        int end = -1;
        for (int k = start; k <= lastCol; ++k) {
            if (!visible(grid, k))
                continue;
            // A column wider than a whole band still gets a band of its own.
            if (end >= 0 && sum + grid.colWidth(k) > limit)
                break;
            sum += grid.colWidth(k);
            end = k;
            if (sum > limit)
                break;
        }
        if (end < 0)
            break; // only hidden columns are left
        bands.append(Band{start, end});
        start = end + 1;
    }
    return bands;
}

void printTotals(const GridPrintData &grid, DrawingSurface &surface, const Band &band, double left,
                 double y)
{
    double x = left - 750;
    surface.drawMode = 1;
    surface.drawStyle = 0;
    surface.drawWidth = 2;
    surface.box(x, y - 100, surface.width() - (x + 500), y + 220, 0x000000);
    surface.fontBold = true;
    surface.drawText(x + 150, y, QStringLiteral("Totals"));
    const int lastRow = grid.rows() - 1;
    for (int k = band.first; k <= band.last; ++k) {
        if (!visible(grid, k))
            continue;
        // The last body row decides whether the column holds amounts; the
        // sum is money, shown as the rows show it (CurrencyText).
        Money last;
        // Without the lastRow test a grid with no body rows would have its heading row examined
        // here. Within a summed column, cells that do not parse as money are left out of the sum.
        if (lastRow >= 1 && CurrencyText::parse(grid.text(lastRow, k), &last)) {
            Money sum;
            for (int r = 1; r <= lastRow; ++r) {
                Money value;
                if (CurrencyText::parse(grid.text(r, k), &value))
                    sum += value;
            }
            surface.foreColor = grid.cell(lastRow, k).foreColor;
            const QString s = CurrencyText::format(sum);
            const double tw = surface.textWidth(s);
            x = twip(x + grid.colWidth(k) - tw);
            surface.drawText(x, y, s);
            x = twip(x + tw + tw / 5.0);
        } else {
            x = twip(x + grid.colWidth(k) + 95);
        }
    }
}

} // namespace

// Tries the C locale first, so "1234.5" reads the same whatever the user's separators, and then
// the money format. Money counts in ten-thousandths: 125000 units become 12.5. The output value is
// left untouched when the text is no number.
bool modPrintGrid::readsAsNumber(const QString &text, double *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        Money money;
        ok = CurrencyText::parse(t, &money);
        v = double(money.units()) / 10000.0;
    }
    if (ok && value)
        *value = v;
    return ok;
}

double modPrintGrid::PrintPageHeading(const GridPrintData &grid, bool scaleWidths,
                                      double tableWidthTwips, int firstCol, int lastCol,
                                      DrawingSurface &surface, QString &title, int titleAlignment)
{
    surface.fontUnderline = false;
    surface.fontBold = true;
    surface.fontSize = 10;
    surface.fontName = grid.fontName;
    if (title.isEmpty())
        title = modGeneral::PrintHeadingCompanyName(trackerState().CurrentCompanyID);
    // The width depends on the font, so the size, weight and name must be set before this. With a
    // surface width of 11907 and a title of 3000, alignment 2 starts at 8207 and alignment 3 at
    // 3953; other values start at 700.
    const double tw = surface.textWidth(title);
    double x = 700;
    if (titleAlignment == 2)
        x = vb::Int(surface.width() - tw) - 700;
    else if (titleAlignment == 3)
        x = vb::Int((surface.width() - tw) / 2.0) - 500;
    surface.drawText(x, 500, title);

    surface.fontBold = false;
    surface.fontSize = 7;
    surface.fontBold = true;
    const double left = origin(surface, tableWidthTwips);
    x = left - 700;
    const double y = 1000;
    for (int k = firstCol; k <= lastCol; ++k) {
        if (!visible(grid, k))
            continue;
        surface.foreColor = grid.cell(0, k).foreColor;
        placeText(surface, grid.text(0, k), grid.colAlignment(k),
                  printedWidth(grid, k, scaleWidths), x, y);
        x = twip(x + 100);
    }
    return x;
}

bool modPrintGrid::PrintGrid(const GridPrintData &grid, DrawingSurface &surface, bool scaleWidths,
                             QString &title, int titleAlignment, bool showTotals)
{
    surface.fontSize = 10;
    surface.fontName = grid.fontName;

    const double allWidth = tableWidth(grid, 1, grid.cols() - 1, scaleWidths);
    // Decided on the width the surface has on entry, before the calls below change it. splitBands
    // must come after them, because it needs the final width.
    const bool wide = allWidth > surface.width() - 1200;
    auto *printer = dynamic_cast<PrinterSurface *>(&surface);
    if (printer) {
        printer->setOrientation(wide ? 2 : 1);
    } else if (auto *picture = dynamic_cast<ImageSurface *>(&surface)) {
        wide ? picture->setSize(16839.9, 11907) : picture->setSize(11907, 16839.9);
    } else if (auto *recording = dynamic_cast<RecordingSurface *>(&surface)) {
        if (recording->isPrinter())
            wide ? recording->setSize(16838, 11906) : recording->setSize(11906, 16838);
        else
            wide ? recording->setSize(16839.9, 11907) : recording->setSize(11907, 16839.9);
    }

    const QList<Band> bands = splitBands(grid, surface.width(), scaleWidths);
    for (qsizetype b = 0; b < bands.size(); ++b) {
        const Band &band = bands.at(b);
        const double t = tableWidth(grid, band.first, band.last, scaleWidths);
        if (title.isEmpty()) {
            // The heading call fills this local with the company name, centred whatever
            // titleAlignment says. The copy back gives the name to the caller.
            QString empty;
            PrintPageHeading(grid, scaleWidths, t, band.first, band.last, surface, empty, 3);
            title = empty;
        } else {
            PrintPageHeading(grid, scaleWidths, t, band.first, band.last, surface, title,
                             titleAlignment);
        }
        surface.fontBold = false;
        surface.fontSize = 7;
        const double left = origin(surface, t);
        double x = left - 700;
        double y = 1500;
        for (int r = 1; r < grid.rows(); ++r) {
            surface.fontBold = false;
            for (int k = band.first; k <= band.last; ++k) {
                if (!visible(grid, k))
                    continue;
                // y changes only between rows, so a break falls at a row's first visible column
                // and never splits a row. On a page 16840 high the rows run from 1500 to 15600 in
                // steps of 300, which is 48 rows; the next y, 15900, passes 15640 and closes the
                // frame there.
                if (y > surface.height() - 1200) {
                    drawFrame(grid, surface, band.first, band.last, scaleWidths, left, y);
                    surface.newPage();
                    // Left empty on purpose of the call: a continuation page is headed by the
                    // company name, and the caller's title stays as it was.
                    QString continued;
                    PrintPageHeading(grid, scaleWidths, t, band.first, band.last, surface,
                                     continued, 3);
                    x = left - 700;
                    y = 1300;
                    surface.fontBold = grid.cell(r, k).bold;
                }
                const GridPrintData::Cell &cell = grid.cell(r, k);
                // Font and colour are set again for each cell, since the previous cell or a page
                // heading may have changed them.
                surface.fontSize = 7;
                surface.foreColor = cell.foreColor;
                surface.fontBold = cell.bold;
                placeText(surface, cell.text, grid.colAlignment(k),
                          printedWidth(grid, k, scaleWidths), x, y);
                x = twip(x + 100);
            }
            x = left - 700;
            y = twip(y + 300);
        }
        drawFrame(grid, surface, band.first, band.last, scaleWidths, left, y);
        // The totals need no page check of their own. The last row starts at most at height -
        // 1200, so y is now at most height - 800 and the totals box ends 220 below that.
        y = twip(y + 100);
        if (showTotals)
            printTotals(grid, surface, band, left, y);
        // Pages are started between bands, so no blank page follows the last one.
        if (b + 1 < bands.size())
            surface.newPage();
    }
    if (printer && !printer->endDoc())
        throw VbError(printer->errorNumber(), QStringLiteral("modPrintGrid::PrintGrid"),
                      printer->errorString());
    return true;
}

bool modPrintGrid::PrintGrid(const GridPrintData &grid, int destinationKind,
                             DrawingSurface *targetPicture, bool scaleWidths, QString &title,
                             int titleAlignment, bool showTotals)
{
    if (destinationKind == ToPrinter) {
        // The job is named before the heading code can fill an empty title, so such a job is
        // called "Grid" even though the page shows the company name.
        const QString job = title.trimmed().isEmpty() ? QStringLiteral("Grid") : title.trimmed();
        std::unique_ptr<PrinterSurface> printer = PrinterSurface::currentPrinter(job);
        return PrintGrid(grid, *printer, scaleWidths, title, titleAlignment, showTotals);
    }
    if (!targetPicture)
        throw VbError(vberr::ObjectNotSet, QStringLiteral("modPrintGrid::PrintGrid"),
                      QStringLiteral("Object variable or With block variable not set"));
    return PrintGrid(grid, *targetPicture, scaleWidths, title, titleAlignment, showTotals);
}

} // namespace qelm
